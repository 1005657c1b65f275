\name{adf_ci_c}
\alias{adf_ci_c}
\title{Confidence interval and median-unbiased estimate of the local-to-unity parameter}
\description{
Inverts the exact limiting law of the Dickey-Fuller t-statistic in the local-to-unity parameter
\eqn{c}{c}: for an observed statistic \eqn{s}{s} of the hypothesis \eqn{\rho = 1}{rho = 1}, the
interval of level \eqn{1 - \alpha}{1 - alpha} is \eqn{[c_{lo}, c_{hi}]}{[c_lo, c_hi]} with
\eqn{P_{c_{lo}}(S \le s) = 1 - \alpha/2}{P_c_lo(S <= s) = 1 - alpha/2} and
\eqn{P_{c_{hi}}(S \le s) = \alpha/2}{P_c_hi(S <= s) = alpha/2}, and the median-unbiased estimate solves
\eqn{P_c(S \le s) = 1/2}{P_c(S <= s) = 1/2}. With the sample size \eqn{T}{T} the same is given for the
autoregressive root \eqn{\rho = 1 + c/T}{rho = 1 + c/T}.
}
\usage{
adf_ci_c(stat, case, level = 0.90, T = NULL, ...)
}
\arguments{
  \item{stat}{numeric vector of observed t-statistics; \code{NA} gives a row of \code{NA}.}
  \item{case}{the case of the statistic: \code{"DK"}, \code{"DU"}, \code{"DT"}, \code{"DG"} (a zero
    start, \eqn{J(0) = 0}{J(0) = 0}) or \code{"SK"}, \code{"SU"}, \code{"ST"} (a stationary start); see
    \code{\link{padf}}.}
  \item{level}{the confidence level, a single number strictly between 0 and 1.}
  \item{T}{the sample size, a positive whole number, or \code{NULL}.}
  \item{...}{passed to \code{\link{padf}}: \code{method}, \code{verified}.}
}
\details{
The distribution function \eqn{F(c) = P_c(S \le s)}{F(c) = P_c(S <= s)} falls as \eqn{c}{c} rises (a
larger \eqn{c}{c} is a less mean-reverting process and moves the statistic to the right), so each end is
the one root of \eqn{F(c) = p}{F(c) = p}, found by Brent's method to \eqn{10^{-9}}{1e-9} in \eqn{c}{c}.
The monotonicity was checked on a grid of \eqn{s}{s} in \eqn{[-6, 4]}{[-6, 4]} and \eqn{c}{c} in
\eqn{[-40, 3]}{[-40, 3]}, and holds on the range searched:
\itemize{
  \item from below, \eqn{c \ge -550}{c >= -550}, the range in which the engine's programs are checked;
  \item cases DK and DU: \eqn{c \le 2}{c <= 2};
  \item cases DT and DG: \eqn{c \le 0}{c <= 0}. With a linear trend removed, \eqn{F}{F} has a minimum at
    \eqn{c = 0}{c = 0} (its derivative in \eqn{c}{c} vanishes there to the accuracy of the law: the law changes only
    to second order in \eqn{c}{c}), rises to a maximum at \eqn{c}{c} of about 0.8 to 1 and falls back below its value at 0
    only at about 1.1 to 1.4 (for \eqn{s}{s} in \eqn{[-4, 2]}{[-4, 2]}), so beyond 0 the set of
    \eqn{c}{c} that the test accepts need not be an interval and an explosive root is not identified
    from the sign of \eqn{c}{c} near 0;
  \item stationary start: \eqn{c \le -10^{-4}}{c <= -1e-4}, where the start's variance
    \eqn{-1/(2c)}{-1/(2c)} still suits the quadrature.
}
A root beyond the range is returned as the end of the range, its flag set, with one warning per call.
The values of \eqn{F}{F} far in its upper tail at strongly negative \eqn{c}{c} are expensive (seconds to
minutes) and never needed: the search walks down from the top of the range through
\eqn{0, -1, -2, -4, \ldots, -512, -550}{0, -1, -2, -4, ..., -512, -550} only until the target is reached.
Each statistic costs about 30 to 50 evaluations of the distribution function.

The interval is that of the asymptotic law. In a Monte Carlo of 20000 Gaussian AR(1) series of length
500 per case (standard error of the coverage 0.0021), the coverage at level 0.90 is within two standard
errors of 0.90 in every case at \eqn{c = -2}{c = -2} and \eqn{c = -10}{c = -10}; at
\eqn{c = -25}{c = -25} (\eqn{\rho = 0.95}{rho = 0.95}) it is 0.004 to 0.010 below, a finite-sample
effect that shrinks with \eqn{T}{T} (at \eqn{T = 2000}{T = 2000} within 1.5 standard errors).
}
\value{
A data frame with one row per statistic: \code{stat}, \code{lower}, \code{median}, \code{upper} (the
values of \eqn{c}{c}), the logical flags \code{lower_at_bound}, \code{median_at_bound},
\code{upper_at_bound}, and with \code{T} also \code{rho_lower}, \code{rho_median}, \code{rho_upper}. The
attributes \code{level}, \code{case} and \code{range} (the range of \eqn{c}{c} searched) are set.
}
\seealso{\code{\link{padf}}, \code{\link{adf_table}}}
\examples{
## a t-statistic of -3.2 from a regression with an intercept, 250 observations
adf_ci_c(-3.2, "DU", level = 0.90, T = 250)
}
\keyword{htest}
