// The generated coefficient tables (GE, GT, D1SER, D2SER, G2SER, G3SER, K0A, K0F, K0C and their dimension
// integers). They are exported read-only data, so their declarations are in the public header; this header
// is what the table sources and their users include, and it declares the internal tables of the error
// functions, of K0 and of the inner-integral partition. Each table is written by the generator beside it
// (gen_transform_tables.py, gen_k0.py, gen_faddeeva.py, gen_lifted_erf.py) and regenerating reproduces
// the committed file byte for byte.
#ifndef URQ_TABLES_TABLES_H
#define URQ_TABLES_TABLES_H

#include "urquel.h"

// Internal tables of the Faddeeva function and erf (faddeeva_tables.cpp, written by gen_faddeeva.py; used
// by src/special/faddeeva.cpp only, not exported): FADW_C the Taylor coefficients of w about the centres of
// the FADW_CELLS cells of side 1/4 on [0, 7) x [0, 6), FADW_NMAX (re, im) pairs per cell of which FADW_NT
// are used; ERF_SER the 14 coefficients of the series of erf(z)/z in z^2; ERFS_C the Taylor coefficients of
// erf itself on the ERFS_CELLS cells of side 1/4 on [0, 6.25) x [0, 1.5), ERFS_NMAX pairs per cell of which
// ERFS_NT are used.
extern "C" {
extern const int FADW_CELLS, FADW_NMAX;
extern const unsigned char FADW_NT[672];
extern const double FADW_C[24192];
extern const double ERF_SER[14];
extern const int ERFS_CELLS, ERFS_NMAX;
extern const unsigned char ERFS_NT[150];
extern const double ERFS_C[6000];
}

// The erf of the partition of unity on the lifted segment path of the inner integral for c0 = g0 = 0
// (lifted_erf_table.cpp, written by gen_lifted_erf.py; used by src/single/c0_kernel.cpp only, not exported):
// erf(24·(1/4 − z(r))) on the upper path as LIFTED_ERF_CELLS polynomials of degree LIFTED_ERF_NC − 1 in
// the cell variable u = 128·r − (2j + 1), cell j = [j/64, (j+1)/64], (re, im) pairs ascending.
extern "C" {
extern const int LIFTED_ERF_CELLS, LIFTED_ERF_NC;
extern const double LIFTED_ERF_C[960];
}

// Internal table of K0 (k0_tables.cpp, written by gen_k0.py; used by src/special/k0.cpp only, not exported):
// for j = 0..32 the double-doubles atan(j/32) = hi + lo and pi/2 − atan(j/32) = cohi + colo, stored as
// (hi, lo, cohi, colo), for arg z in the ascending series.
extern "C" const double ATAN_GRID[132];

#endif
