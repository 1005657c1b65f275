// The double-integral method inside the engine.
#ifndef URQ_DOUBLE_DOUBLE_H
#define URQ_DOUBLE_DOUBLE_H

#include "urquel.h"

#endif
