// The series tables of the transform core: regenerating them with src/tables/gen_transform_tables.py
// (exact rational arithmetic; it also checks the closed forms of D against the determinant form exactly)
// reproduces the committed sources byte for byte, and the tables hold the values they are defined by.
#include "urquel.h"

#include <gtest/gtest.h>

#include "regenerate.h"

#include <cmath>

namespace {

TEST(TransformTables, RegenerationReproducesTheSources) {
    regenerate::expect_reproduces("src/tables/gen_transform_tables.py", "--out",
                                  {"girsanov_series.cpp", "d_series.cpp"});
}

TEST(TransformTables, DefiningValues) {
    // GE: 1, −1/2, 5/24, −61/720 (Euler numbers over factorials); GT: 1, −1/3, 2/15, −17/315
    EXPECT_EQ(GE[0], 1.0);
    EXPECT_EQ(GE[1], -0.5);
    EXPECT_EQ(GE[2], 5.0 / 24.0);
    EXPECT_EQ(GE[3], -61.0 / 720.0);
    EXPECT_EQ(GT[0], 1.0);
    EXPECT_EQ(GT[1], -1.0 / 3.0);
    EXPECT_EQ(GT[2], 2.0 / 15.0);
    EXPECT_EQ(GT[3], -17.0 / 315.0);
    EXPECT_NE(GE[45], 0.0);
    EXPECT_EQ(GE[46], 0.0);
    EXPECT_EQ(GE[47], 0.0);
    EXPECT_NE(GT[44], 0.0);
    EXPECT_EQ(GT[45], 0.0);
    // sech·cosh = 1 and (tanh/mu)·cosh = sinh/mu, coefficient by coefficient, to the rounding of the largest
    // term of each convolution (a wrong entry would leave its own size)
    for (int k = 1; k < 46; ++k) {
        double s = 0.0, big = 0.0, s2 = 0.0, big2 = 0.0;
        double f = 1.0; // 1/(2j)! for j = k − i
        for (int i = k; i >= 0; --i) {
            const double term = GE[i] * f;
            s += term;
            big = std::fmax(big, std::fabs(term));
            if (i < 45) {
                s2 += GT[i] * f;
                big2 = std::fmax(big2, std::fabs(GT[i] * f));
            }
            const int j = k - i + 1;
            f /= double((2 * j - 1) * (2 * j));
        }
        EXPECT_LE(std::fabs(s), 4e-16 * big) << k;
        if (k < 45) {
            double inv = 1.0; // 1/(2k+1)!
            for (int m = 2; m <= 2 * k + 1; ++m) inv /= m;
            EXPECT_LE(std::fabs(s2 - inv), 4e-16 * big2) << k;
        }
    }
    EXPECT_EQ(D1SER_NK, 4);
    EXPECT_EQ(D1SER_NI, 3);
    EXPECT_EQ(D1SER_NJ, 16);
    EXPECT_EQ(D2SER_NK, 6);
    EXPECT_EQ(D2SER_NI, 3);
    EXPECT_EQ(D2SER_NJ, 16);
    const double d1[4] = {1.0, -1.0, 1.0 / 3.0, -1.0 / 12.0};
    const double d2[6] = {1.0, -1.0, 13.0 / 30.0, -0.1, 1.0 / 80.0, -1.0 / 720.0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(D1SER[k], d1[k]);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(D2SER[k], d2[k]);
    EXPECT_EQ(G2SER[0], 1.0 / 12.0);
    EXPECT_EQ(G2SER[1], 1.0 / 180.0);
    EXPECT_EQ(G3SER[0], 1.0 / 720.0);
    EXPECT_NE(G2SER[29], 0.0);
    EXPECT_EQ(G2SER[30], 0.0);
    EXPECT_EQ(G3SER[31], 0.0);
}

} // namespace
