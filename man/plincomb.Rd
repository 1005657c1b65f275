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
The characteristic function is inverted by the Gil-Pelaez formula with the trapezoid rule in
\eqn{\mathrm{asinh}(\lambda u)}{asinh(lambda u)}, the node set chosen to suit the law from its standard
deviation \eqn{s} (read from the characteristic function near 0). Laws with \eqn{0.05 \le s \le 10} use
60001 nodes up to \eqn{u = 4000} (\eqn{\lambda = 1}); a narrower law, such as those of strongly
mean-reverting \eqn{c} (\eqn{B} concentrates near \eqn{1/(-2c)} with a spread shrinking like
\eqn{|c|^{-3/2}}), is inverted on the same nodes in the scaled variable (\eqn{\lambda = s/0.05}), and a
wider one starts the node spacing on its own scale. The characteristic function is computed once per call;
each point then costs one sine and cosine per node, about 1 to 2 ms of CPU with 60001 nodes, and the points
of a call are shared among the worker threads (\code{\link{urq_threads}}). When a call asks for more
points within 12 standard deviations of the mean than twice the number of steps of \eqn{s/64} spanning
them (for example 10000 points spread over a few standard deviations), those points are interpolated
(degree 7) from the sums on that regular grid instead, each to within \eqn{10^{-12}} of its value asked
alone (points whose interpolation error estimate exceeds that are tried on grids 8 and 64 times finer, or
summed directly); the cost is then that of the grids. Laws with \eqn{a = 0} are always summed point by point.

Values are probabilities in \eqn{[0, 1]}, exactly 0 below the support (\eqn{q \le 0} for
\code{pintsq}, \eqn{q \le -1/2} for \code{plincomb} with \eqn{a \le 0}) and 0 or 1 beyond 60 standard
deviations from the mean. The absolute error is about \eqn{10^{-13}} (the mean and variance recovered from the distribution
function match their closed forms to \eqn{10^{-10}} for \eqn{c} from 0 down to -1000); points more than
12 standard deviations from the mean are summed on a second node set of a quarter of the step, at four
times the cost. For \eqn{a = 0}, and more generally when \eqn{|a|} is below about
\eqn{0.02\sqrt{|c|}}{0.02 sqrt(|c|)} (for example \eqn{a = -2.5} with \eqn{c} below about
\eqn{-10^5}), the numerator's chi-square part dominates, the characteristic function decays slowly and the
error is about \eqn{10^{-5}}, and
larger within 0.01 of \eqn{q = -1/2}, where the law has a square-root edge (\eqn{10^{-3}} at
\eqn{c = 0}, \eqn{7 \cdot 10^{-3}}{7e-3} at \eqn{c = -20}).

For positive \eqn{c} the laws have two scales, a spread of order \eqn{e^{2c}/c^2} and a fine structure of
order \eqn{1/c^2}, which no node set of this kind resolves together; where the sum would be aliased beyond
about \eqn{10^{-9}} the finite points give \code{NaN}: typically for \eqn{c} above about 1.5 (for
example \code{pintsq} and \code{plincomb(q, a = -2.5)} at \eqn{c = 2}, and model 4 with
\eqn{a = -6.28} at \eqn{c = 5}). Every \eqn{c \le 0} is carried.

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
