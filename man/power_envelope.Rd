\name{power_envelope}
\alias{power_envelope}
\title{Gaussian power envelope of unit-root tests}
\description{
The asymptotic power envelope of unit-root tests at size \code{alpha}: for each alternative
\eqn{\bar c < 0}{cbar < 0} the power, at \eqn{c = \bar c}{c = cbar}, of the point-optimal test of
\eqn{c = 0}{c = 0} against \eqn{c = \bar c}{c = cbar}. No test invariant to the deterministic terms is
more powerful at \eqn{\bar c}{cbar}.
}
\usage{
power_envelope(c, case = "DK", alpha = 0.05, model = NULL, cbar = NULL)
}
\arguments{
  \item{c}{numeric vector of alternatives. Values \eqn{\ge 0}{>= 0} (and \code{Inf}) give
    \code{alpha}, \code{-Inf} gives 1 (the limit), \code{NA} gives \code{NA} and \code{NaN} gives
    \code{NaN}.}
  \item{case}{the case: \code{"DK"} (or 1) for no deterministic terms, \code{"DU"} (or 2) for a
    constant, which has the same envelope (the tests are invariant to it), or \code{"DG"} (or 4) for a
    linear trend with GLS detrending. The case codes are defined in \code{\link{plincomb}}.}
  \item{model, cbar}{the former names of \code{case} and \code{c}, accepted with a deprecation warning.}
  \item{alpha}{the size, a single number strictly between 0 and 1.}
}
\details{
The test rejects for small \eqn{L = A - aB}{L = A - a B} with \eqn{a = \bar c / 2}{a = cbar/2} (case DK)
or \eqn{a = \bar c^2 / (2(\bar c - 1))}{a = cbar^2 / (2 (cbar - 1))} (case DG, GLS constant
\eqn{\bar c}{cbar}); its critical value \eqn{k}{k} solves
\eqn{P_{c=0}(L < k) = \alpha}{P_{c=0}(L < k) = alpha} by bisection and the envelope is
\eqn{P_{c=\bar c}(L < k)}{P_{c=cbar}(L < k)}, both from \code{\link{plincomb}}, each law on its own node
set. At size 0.05 the envelope is about one half at \eqn{c = -7}{c = -7} (case DK) and
\eqn{c = -13.5}{c = -13.5} (case DG). The critical value is sought in \eqn{[-50, 50]}{[-50, 50]},
and, where it lies beyond (at size 0.05 for \eqn{\bar c}{cbar} below about -1787 in case DK and -3531 in
case DG, where the envelope is 1 to display precision), within 61 standard deviations of the mean of its
law. Near \eqn{\bar c = 0}{cbar = 0} in case DG the coefficient \eqn{a}{a} tends to 0 and the laws become
narrow; the bisection for the critical value then runs to a width in proportion to their spread. An
alternative whose laws no node set of bounded size carries (\eqn{\bar c}{cbar} below about
\eqn{-3 \cdot 10^{11}}{-3e11} in case DK and \eqn{-2 \cdot 10^{12}}{-2e12} in case DG, where the
envelope is 1) gives \code{NaN}, with a warning. An alternative at which the computation fails gives
\code{NA}, with a warning that gives the reason; the other alternatives keep their values. Each
alternative costs two preparations of the characteristic function and about 40 evaluations of the
distribution function (0.1 to 0.2 s of CPU); several alternatives are shared among the worker threads
(\code{\link{urq_threads}}), and a long call can be interrupted (Ctrl-C).
}
\value{A numeric vector of powers with the attributes of \code{cbar}.}
\seealso{\code{\link{plincomb}}}
\examples{
power_envelope(c(-7, -13.5), case = "DK")
power_envelope(-13.5, case = "DG")
}
\keyword{htest}
