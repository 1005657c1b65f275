// Far tails of case DG (model 4, zero start, c0 = 0) with relative accuracy: the logarithm of the lower
// mass F(x) (x < 0), of the upper mass 1 − F(x) (x > 0) or of the density, each an integral of positive
// terms over B whose terms are saddle-point contour integrals over t (tail_line.cpp).
#ifndef URQ_SINGLE_TAIL_LINE_H
#define URQ_SINGLE_TAIL_LINE_H

namespace urq {

// What the tail path returns: log F (x < 0), log(1 − F) (x > 0) or the log of the density.
enum GlsTailKind { kGlsDensity = 1, kGlsLower = 2, kGlsUpper = 3 };

// The contour of each inner integral and the outer rule. The defaults are the method; the others move the
// contour off the saddle point (vertex shifted by `shift` standard deviations of the saddle's Gaussian,
// bend of the parabola times `bend`) or change the number of outer panels, so that a caller can check that
// the value does not depend on them.
struct GlsTailContour {
    double shift = 0.0;
    double bend = 1.0;
    int panels = 16;
};

// log of the mass or density above at x for case DG with parameter c (c <= 0 and every c with t_*);
// NaN where the method does not serve (the lower mass for x >= 0, the upper for x <= 0, x < −1e3, x > 5e4, a
// case without t_*) or where an inner integral fails to be positive and finite.
double gls_tail_log(int which, double x, double c, const GlsTailContour *contour = nullptr);
// The saddle-point estimate of the same logarithm (within a few units) from the scan that finds the outer
// range alone, at a fraction of the cost; NaN where the method does not serve.
double gls_tail_estimate(int which, double x, double c);

}  // namespace urq

#endif
