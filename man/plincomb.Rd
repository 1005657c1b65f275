\name{plincomb}
\alias{plincomb}
\alias{pintsq}
\title{Distribution of the point-optimal linear combination and of the integrated square}
\description{
Distribution functions of functionals of the Ornstein-Uhlenbeck process \eqn{dJ = cJ\,dr + dW} on
\eqn{[0, 1]} started at \eqn{J(0) = 0}. \code{plincomb} gives \eqn{P(A - aB \le q)}, where
\eqn{A = \int J_m\,dJ} and \eqn{B = \int J_m^2} are the numerator and denominator of the Dickey-Fuller
statistic; point-optimal unit-root tests reject for small values of this combination. \code{pintsq} gives
\eqn{P(\int_0^1 J^2 \le q)}.
}
\usage{
plincomb(q, a, c = 0, model = 1, cbar = -13.5, lower.tail = TRUE)
pintsq(q, c = 0, lower.tail = TRUE)
}
\arguments{
  \item{q}{numeric vector of points. \code{Inf}, \code{-Inf} and \code{NaN} give 1, 0 and \code{NaN}.}
  \item{a}{the coefficient of \eqn{B}, a single finite number.}
  \item{c}{the local-to-unity parameter of the process, a single finite number.}
  \item{model}{1 for no deterministic terms (case DK, \eqn{J_m = J}) or 4 for GLS detrending of a linear
    trend (case DG).}
  \item{cbar}{the constant \eqn{\bar c} of the GLS detrending (model 4 only; ignored for model 1).}
  \item{lower.tail}{if \code{TRUE} the probabilities \eqn{P(X \le q)}, otherwise \eqn{P(X > q)}.}
}
\details{
The characteristic function is inverted by the Gil-Pelaez formula on 60001 nodes equally spaced in
\eqn{\mathrm{asinh}(u)} up to \eqn{u = 4000}; it is computed once per call, so many points cost little
more than one. The absolute error is about \eqn{10^{-13}} for points near the bulk of the distribution
and grows to about \eqn{10^{-9}} for points of several tens. For \eqn{a = 0} the characteristic function
decays slowly and the error is about \eqn{10^{-5}}, and larger within 0.01 of \eqn{q = -1/2}, where
the law has a square-root edge (\eqn{10^{-3}} at \eqn{c = 0}, \eqn{7 \cdot 10^{-3}}{7e-3} at \eqn{c = -20}). The fixed nodes limit the range of \eqn{c}: towards
large \eqn{c} the law becomes too wide for the node spacing and towards very negative \eqn{c} too narrow
for the cut at \eqn{u = 4000}, and the error grows (for example about \eqn{10^{-3}} at \eqn{c = -200} with
\eqn{a = -2.5}). Where the nodes plainly cannot carry the law (typically \eqn{c} above about 5, or
\eqn{c = -550} with \eqn{|a| \le 7}) the finite points give \code{NaN}.

In case DK the point-optimal statistic \eqn{P_T} of the constant case with alternative \eqn{\bar c}
has the limit \eqn{\bar c^2 B - \bar c J(1)^2}, so \eqn{P(P_T \le p)} is
\code{plincomb((p + cbar) / (-2 * cbar), a = cbar / 2)}. In case DG the trend-case statistic has the limit
\eqn{\bar c^2 B + (1 - \bar c) J_m(1)^2}, and \eqn{P(P_T \le p)} is
\code{plincomb((p - 1 + cbar) / (2 * (1 - cbar)), a = cbar^2 / (2 * (cbar - 1)), model = 4, cbar = cbar)}.
}
\value{A numeric vector of probabilities with the attributes of \code{q}.}
\seealso{\code{\link{power_envelope}}}
\examples{
## 5\% critical value of P_T (constant case, cbar = -7) lies near 3.3
cbar <- -7
plincomb((c(3.2, 3.4) + cbar) / (-2 * cbar), a = cbar / 2)

## the law of the integral of a squared Brownian motion, and its mean 1/2
pintsq(c(0.1, 0.5, 1, 2))
integrate(function(q) 1 - pintsq(q), 0, Inf)
}
\keyword{distribution}
