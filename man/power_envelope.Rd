\name{power_envelope}
\alias{power_envelope}
\title{Gaussian power envelope of unit-root tests}
\description{
The asymptotic power envelope of unit-root tests at size \code{alpha}: for each alternative
\eqn{\bar c < 0} the power, at \eqn{c = \bar c}, of the point-optimal test of \eqn{c = 0} against
\eqn{c = \bar c}. No test invariant to the deterministic terms is more powerful at \eqn{\bar c}.
}
\usage{
power_envelope(cbar, model = 1, alpha = 0.05)
}
\arguments{
  \item{cbar}{numeric vector of alternatives. Values \eqn{\ge 0} give \code{alpha}, \code{NaN} gives
    \code{NaN}.}
  \item{model}{1 for no deterministic terms or a constant (cases DK and DU) or 4 for a linear trend
    with GLS detrending (case DG).}
  \item{alpha}{the size, a single number strictly between 0 and 1.}
}
\details{
The test rejects for small \eqn{L = A - aB} with \eqn{a = \bar c / 2} (model 1) or
\eqn{a = \bar c^2 / (2(\bar c - 1))} (model 4, GLS constant \eqn{\bar c}); its critical value \eqn{k}
solves \eqn{P_{c=0}(L < k) = \alpha} by bisection and the envelope is \eqn{P_{c=\bar c}(L < k)}, both
from \code{\link{plincomb}}, each law on its own node set. At size 0.05 the envelope is about one half at
\eqn{\bar c = -7} (model 1) and \eqn{\bar c = -13.5} (model 4). The critical value is sought in
\eqn{[-50, 50]}, and, where it lies beyond (at size 0.05 for \eqn{\bar c} below about -1787 in model 1
and -3531 in model 4, where the envelope is 1 to display precision), within 61 standard deviations of the
mean of its law. Near \eqn{\bar c = 0} in model 4 the coefficient \eqn{a} tends to 0 and the laws
become narrow; the bisection for the critical value then runs to a width in proportion to their spread.
An alternative whose laws no node set of bounded size carries (\eqn{\bar c} below about
\eqn{-3 \cdot 10^{11}}{-3e11} in model 1 and \eqn{-2 \cdot 10^{12}}{-2e12} in model 4, where the
envelope is 1) gives \code{NaN}. Each alternative costs two preparations of the characteristic function and about 40 evaluations of the
distribution function (0.1 to 0.2 s of CPU); several alternatives are shared among the worker
threads.
}
\value{A numeric vector of powers with the attributes of \code{cbar}.}
\seealso{\code{\link{plincomb}}}
\examples{
power_envelope(c(-7, -13.5), model = 1)
power_envelope(-13.5, model = 4)
}
\keyword{htest}
