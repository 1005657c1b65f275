// The shipped tables of the null laws: the distribution functions of DK, DU, DT and DG at c = 0 (c0 = 0,
// zero start), each the pieces of a verified interpolant (front/bulk.h) built from the engine's exact
// values over NULL_TABLE_LO..NULL_TABLE_HI and written by src/tables/gen_null_tables.cpp (a tool of the
// CMake build, not part of the library), one source per law: null_table_dk.cpp, null_table_du.cpp,
// null_table_dt.cpp, null_table_dg.cpp. Internal, not exported.
//
// A law's table is a run of doubles, one record per piece, ascending in x: a, b, form (0 the value, 1
// log(F + shift), 2 log(1 + shift − F)), deg, shift, err, then the deg + 1 Chebyshev coefficients in
// t = (2x − a − b)/(b − a).
#ifndef URQ_TABLES_NULL_TABLES_H
#define URQ_TABLES_NULL_TABLES_H

constexpr double NULL_TABLE_LO = -9.0;
constexpr double NULL_TABLE_HI = 6.0;

extern "C" {
extern const int NULL_DK_LEN, NULL_DU_LEN, NULL_DT_LEN, NULL_DG_LEN;
extern const double NULL_DK[], NULL_DU[], NULL_DT[], NULL_DG[];
}

#endif
