\name{dadfmax}
\alias{dadfmax}
\alias{padfmax}
\alias{qadfmax}
\title{Local-to-unity distribution of the ADFmax statistic}
\description{
Density, distribution function and quantile function of the limit of the ADFmax statistic, the larger of
the Dickey-Fuller t-ratios of the regression run forward and backward in time:
\deqn{M = \max\left(\frac{A}{\sqrt{B}}, \frac{-A - 1}{\sqrt{B}}\right),}{M = max(A/sqrt(B), (-A - 1)/sqrt(B)),}
with \eqn{A = \int J_m\,dJ}{A = int J_m dJ} and \eqn{B = \int J_m^2}{B = int J_m^2} as in \code{\link{dadf}}
(with \eqn{c_0 = 0}{c0 = 0}), for the cases with an intercept or an intercept and trend, with the zero or
the stationary start.
}
\usage{
dadfmax(x, case, c = 0, log = FALSE, exact = FALSE)
padfmax(q, case, c = 0, lower.tail = TRUE, log.p = FALSE, exact = FALSE)
qadfmax(p, case, c = 0, lower.tail = TRUE, log.p = FALSE, tol = 1e-10)
}
\arguments{
  \item{x, q}{numeric vector of points; \code{NA}, \code{NaN} and infinite points as in \code{\link{padf}}.}
  \item{exact}{if \code{FALSE} (the default), 512 points and more of one \code{c} come from a verified
    interpolant of the law (as in \code{\link{padf}}, to 1e-12 absolute); \code{TRUE} computes every point
    by the double integral.}
  \item{p}{numeric vector of probabilities; 0 and 1 give \code{-Inf} and \code{Inf}.}
  \item{case}{\code{"DU"} or \code{"DT"} (zero start, \eqn{J(0) = 0}), \code{"SU"} or \code{"ST"} (stationary
    start); see \code{\link{dadf}}.}
  \item{c}{the local-to-unity parameter, at least \eqn{-550} (at most \eqn{-10^{-4}}{-1e-4} for a
    stationary start); recycled with the points.}
  \item{log, log.p}{if \code{TRUE}, densities or probabilities are given as their logarithms.}
  \item{lower.tail}{if \code{TRUE} the probabilities are \eqn{P(M \le q)}{P(M <= q)}, otherwise
    \eqn{P(M > q)}.}
  \item{tol}{the quantile search stops when its bracket is shorter than \code{tol} (values \eqn{\le 0}{<= 0}
    mean \eqn{10^{-10}}{1e-10}).}
}
\details{
\eqn{M \le x}{M <= x} exactly when \eqn{-x\sqrt{B} - 1 \le A \le x\sqrt{B}}{-x sqrt(B) - 1 <= A <= x sqrt(B)},
so the distribution function is a double integral, over \eqn{\log B}{log B}, of the conditional law of
\eqn{A} between two boundaries. It is computed adaptively with an error estimate per point and always
cross-checked by a second evaluation of the inner integrals; values whose estimate exceeds
\eqn{10^{-10}}{1e-10} are counted in a warning. Each point costs a double integral, so these functions are
slower than \code{\link{padf}}; points sharing one \code{c} are computed in one request spread over the
worker threads.

\code{lower.tail = FALSE} and \code{log.p = TRUE} are computed as asked, not formed from the distribution
function. With the zero start (\code{"DU"}, \code{"DT"}) the smaller tail, \eqn{P(M \le q)}{P(M <= q)} for
\eqn{q < 0}{q < 0} or \eqn{P(M > q)} for \eqn{q > 0}{q > 0}, is an integral of positive terms computed to
about \eqn{10^{-10}}{1e-10} relative however small it is (\eqn{|q|} up to some 100: \code{log.p} values of
\eqn{-5000} and beyond); further out the value is counted in the warning. With the stationary start, and
for the upper tail at \eqn{q < 0}{q < 0} far below the unit root, the tail is formed from the distribution
function and counted in the warning where its absolute error of about \eqn{10^{-16}}{1e-16} is more than
\eqn{10^{-10}}{1e-10} of it. These tails are computed point by point, without the interpolant.

Quantiles come from a search on the logarithm of the tail the probability is given for (\code{log F}, or
\code{log(1 - F)} when \code{lower.tail = FALSE}), so that tiny probabilities are met in relative terms:
a bracket widened until it holds the level,
then narrowed by regula falsi (Illinois variant) with bisection as the safeguard, all probabilities of a
call advancing together. A quantile whose search fails is returned as \code{NaN} with a warning.
}
\value{A numeric vector of densities, probabilities or quantiles with the attributes of the first argument.}
\seealso{\code{\link{dadf}}}
\examples{
## the 5\% critical value of ADFmax with an intercept, against the t-test's
qadfmax(0.05, "DU")
qadf(0.05, "DU")

## rejection probability of the 5\% test at c = -10
padfmax(qadfmax(0.05, "DU"), "DU", c = -10)

## far tails keep their digits: a p-value of about 1e-30, and its quantile back
padfmax(10, "DU", lower.tail = FALSE)
qadfmax(1e-30, "DU", lower.tail = FALSE)
}
\keyword{distribution}
