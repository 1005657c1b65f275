// The generated coefficient tables (GE, GT, D1SER, D2SER, G2SER, G3SER, K0A, K0F, K0C and their dimension
// integers). They are exported read-only data, so their declarations are in the public header; this header
// is what the table sources and their users include. Each table is written by the generator beside it
// (gen_transform_tables.py, gen_k0.py) and regenerating reproduces the committed file byte for byte.
#ifndef URQ_TABLES_TABLES_H
#define URQ_TABLES_TABLES_H

#include "urquel.h"

#endif
