// The shipped tables of the null laws: the distribution functions of DK, DU, DT and DG at c = 0 (c0 = 0,
// zero start), and the density and distribution function of the ADFmax statistic in models 2 and 3 at
// c = 0 (zero start), each the pieces of a verified interpolant (front/bulk.h) built from the engine's
// exact values over the law's span and written by src/tables/gen_null_tables.cpp (a tool of the CMake
// build, not part of the library), one source per law: null_table_dk.cpp, null_table_du.cpp,
// null_table_dt.cpp, null_table_dg.cpp, null_table_adfmax_du_pdf.cpp, null_table_adfmax_du_cdf.cpp,
// null_table_adfmax_dt_pdf.cpp, null_table_adfmax_dt_cdf.cpp. Internal, not exported.
//
// A law's table is a run of doubles, one record per piece, ascending in x: a, b, form (0 the value, 1
// log(F + shift), 2 log(1 + shift − F); shift 0 where the tail masses are known to relative accuracy),
// deg, shift, err, then the deg + 1 Chebyshev coefficients in t = (2x − a − b)/(b − a).
#ifndef URQ_TABLES_NULL_TABLES_H
#define URQ_TABLES_NULL_TABLES_H

// The span of the tables: [−9, 6] holds all but 1e-13 of each law's mass; DK reaches down to x = −20
// (F ≈ 5.5e-89), where its tail path gives log F to 1e-10 relative. A law whose tail path comes to vouch
// for farther tails gets a wider span here and a regeneration.
constexpr double NULL_TABLE_LO = -9.0;
constexpr double NULL_TABLE_HI = 6.0;
constexpr double NULL_TABLE_DK_LO = -20.0;

inline double null_table_lo(int model) { return model == 1 ? NULL_TABLE_DK_LO : NULL_TABLE_LO; }

extern "C" {
extern const int NULL_DK_LEN, NULL_DU_LEN, NULL_DT_LEN, NULL_DG_LEN;
extern const double NULL_DK[], NULL_DU[], NULL_DT[], NULL_DG[];
extern const int NULL_ADFMAX_DU_PDF_LEN, NULL_ADFMAX_DU_CDF_LEN, NULL_ADFMAX_DT_PDF_LEN, NULL_ADFMAX_DT_CDF_LEN;
extern const double NULL_ADFMAX_DU_PDF[], NULL_ADFMAX_DU_CDF[], NULL_ADFMAX_DT_PDF[], NULL_ADFMAX_DT_CDF[];
}

#endif
