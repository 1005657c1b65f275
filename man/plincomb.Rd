\name{plincomb}
\alias{plincomb}
\alias{pintsq}
\title{Distribution of the point-optimal linear combination and of the integrated square}
\description{
Distribution functions of functionals of the Ornstein-Uhlenbeck process
\eqn{dJ = cJ\,dr + dW}{dJ = c J dr + dW} on \eqn{[0, 1]}{[0, 1]} started at \eqn{J(0) = 0}{J(0) = 0}.
\code{plincomb} gives \eqn{P(A - aB \le q)}{P(A - a B <= q)}, where
\eqn{A = \int J_m\,dJ}{A = int J_m dJ} and \eqn{B = \int J_m^2}{B = int J_m^2} are the numerator and
denominator of the Dickey-Fuller statistic; point-optimal unit-root tests reject for small values of
this combination. \code{pintsq} gives \eqn{P(\int_0^1 J^2 \le q)}{P(int_0^1 J^2 <= q)}.
}
\usage{
plincomb(q, a, c = 0, case = "DK", cbar = -13.5, lower.tail = TRUE, log.p = FALSE,
         model = NULL)
pintsq(q, c = 0, lower.tail = TRUE, log.p = FALSE)
}
\arguments{
  \item{q}{numeric vector of points (at most \eqn{2^{30} - 1}{2^30 - 1}). \code{Inf} and \code{-Inf}
    give 1 and 0, \code{NA} gives \code{NA} and \code{NaN} gives \code{NaN}.}
  \item{a}{the coefficient of \eqn{B}{B}; recycled with \code{q} and \code{c}.}
  \item{c}{the local-to-unity parameter of the process; recycled with \code{q} (a value the engine
    refuses gives \code{NA} with a warning).}
  \item{model}{the former name of \code{case}, accepted with a deprecation warning.}
  \item{case}{the case: \code{"DK"} (or 1) for no deterministic terms, \eqn{J_m = J}{J_m = J}, or
    \code{"DG"} (or 4) for GLS detrending of a linear trend. See \sQuote{Cases}.}
  \item{cbar}{the GLS design constant \eqn{\bar c}{cbar} of the detrending (case DG only; ignored
    for DK), a single negative number of at least -550.}
  \item{lower.tail}{if \code{TRUE} the probabilities \eqn{P(X \le q)}{P(X <= q)}, otherwise
    \eqn{P(X > q)}{P(X > q)}.}
  \item{log.p}{if \code{TRUE} the logarithms of the probabilities.}
}
\section{Cases}{
A case names the deterministic terms removed from the process and its start. The first letter is the
start: \code{D} a fixed start \eqn{J(0) = g_0}{J(0) = g0} (the zero start when \eqn{g_0 = 0}{g0 = 0}),
\code{S} a stationary start \eqn{J(0) \sim N(0, -1/(2c))}{J(0) ~ N(0, -1/(2c))}. The second is the
model: \code{K} no deterministic terms (model 1), \code{U} an intercept (model 2), \code{T} an
intercept and a linear trend (model 3), \code{G} a GLS-detrended linear trend (model 4). The seven cases
are DK, DU, DT, DG, SK, SU and ST; these functions use the zero start of DK and DG.
}
\details{
The characteristic function is inverted by the Gil-Pelaez formula with the trapezoid rule in
\eqn{\mathrm{asinh}(\lambda u)}{asinh(lambda u)}, the node set chosen to suit the law from its standard
deviation \eqn{s}{s} (read from the characteristic function near 0). Laws with
\eqn{0.05 \le s \le 10}{0.05 <= s <= 10} use 60001 nodes up to \eqn{u = 4000}{u = 4000}
(\eqn{\lambda = 1}{lambda = 1}); a narrower law, such as those of strongly mean-reverting \eqn{c}{c}
(\eqn{B}{B} concentrates near \eqn{1/(-2c)}{1/(-2c)} with a spread shrinking like
\eqn{|c|^{-3/2}}{|c|^(-3/2)}), is inverted on the same nodes in the scaled variable
(\eqn{\lambda = s/0.05}{lambda = s/0.05}), and a wider one starts the node spacing on its own scale. The
characteristic function is computed once per call; each point then costs one sine and cosine per node,
about 1 to 2 ms of CPU with 60001 nodes, and the points of a call are shared among the worker threads
(\code{\link{urq_threads}}). When a call asks for more points within 12 standard deviations of the mean
than twice the number of steps of \eqn{s/64}{s/64} spanning them (for example 10000 points spread over a
few standard deviations), those points are interpolated (degree 7) from the sums on that regular grid
instead, each to within \eqn{10^{-12}}{1e-12} of its value asked alone (points whose interpolation error
estimate exceeds that are tried on grids 8 and 64 times finer, or summed directly); the cost is then that
of the grids. Laws with \eqn{a = 0}{a = 0} are always summed point by point. A long call can be
interrupted (Ctrl-C); it stops within a fraction of a second.

Values are probabilities in \eqn{[0, 1]}{[0, 1]} (sums that overshoot by rounding are clamped, so that
upper tails are never negative), exactly 0 below the support (\eqn{q \le 0}{q <= 0} for
\code{pintsq}, \eqn{q \le -1/2}{q <= -1/2} for \code{plincomb} with \eqn{a \le 0}{a <= 0}) and 0 or 1
beyond 60 standard deviations from the mean. The absolute error is about \eqn{10^{-13}}{1e-13} (the mean
and variance recovered from the distribution function match their closed forms to
\eqn{10^{-10}}{1e-10} for \eqn{c}{c} from 0 down to -1000); points more than 12 standard deviations from
the mean are summed on a second node set of a quarter of the step, at four times the cost.

For \eqn{a = 0}{a = 0}, and more generally when \eqn{|a|}{|a|} is small against \eqn{\sqrt{|c|}}{sqrt(|c|)},
the numerator's chi-square part dominates and the characteristic function decays slowly; the rest of
its integral beyond \eqn{u = 4000}{u = 4000} is taken along a ray in the complex plane, and the error
stays about \eqn{10^{-14}}{1e-14} (against the closed form of \eqn{a = 0}{a = 0} at \eqn{c = 0}{c = 0}
and \eqn{-20}{-20}, also next to the square-root edge at \eqn{q = -1/2}{q = -1/2}).

For positive \eqn{c}{c} the laws have two scales, a spread of order \eqn{e^{2c}/c^2}{exp(2c)/c^2} and a
fine structure of order \eqn{1/c^2}{1/c^2}, which no node set of this kind resolves together. There the
sum runs only as far as its step resolves the point and the rest of the integral runs along the ray,
with the same accuracy (against nodes 16 times finer: \eqn{10^{-14}}{1e-14} within 8 standard
deviations). A law wider than every node set (standard deviation above \eqn{10^{11}}{1e11}, as for
\code{pintsq} from \eqn{c}{c} near 15) gives \code{NaN} at its finite points, with the engine's reason
as a warning.

\emph{Tails.} Both tails are computed directly, the upper one (\code{lower.tail = FALSE}) not as one
minus the distribution function: more than one standard deviation above the mean, and (lower tail)
anywhere between 0 and the mean, by the inversion integral along \eqn{\Re s = \sigma}{Re s = sigma} of
the moment generating function, \eqn{\sigma}{sigma} at the saddle point, whose integrand is of the size
of the tail itself. This keeps a relative accuracy of about \eqn{10^{-14}}{1e-14} however small the tail
(against the series of \code{pintsq} at \eqn{c = 0}{c = 0}: upper tails down to
\eqn{3 \cdot 10^{-23}}{3e-23}, lower tails down to \eqn{2 \cdot 10^{-12}}{2e-12}; against the closed form
of \eqn{a = 0}{a = 0}: upper tails down to \eqn{10^{-265}}{1e-265}), so \code{log.p = TRUE} gives the
logarithm of a small p-value to that relative accuracy until the tail underflows (below about
\eqn{10^{-308}}{1e-308}; a tail whose Chernoff bound is below the least double is 0). Each such value is
computed on two contours, which must agree to \eqn{10^{-10}}{1e-10}; where they do not (tails below about
\eqn{10^{-250}}{1e-250} of some laws), the Gil-Pelaez sums stand in with their absolute error of about
\eqn{10^{-15}}{1e-15} where that is still relative \eqn{10^{-11}}{1e-11} or the Chernoff bound is below it,
and the value is \code{NaN} with a warning otherwise. Before, one minus the lower tail had that absolute
error, a relative accuracy of \eqn{10^{-10}}{1e-10} only for upper tails above about \eqn{10^{-5}}{1e-5}.

In case DK the point-optimal statistic \eqn{P_T}{P_T} of the constant case with alternative
\eqn{\bar c}{cbar} has the limit \eqn{\bar c^2 B - \bar c J(1)^2}{cbar^2 B - cbar J(1)^2}, so
\eqn{P(P_T \le p)}{P(P_T <= p)} is \code{plincomb((p + cbar) / (-2 * cbar), a = cbar / 2)}. In case DG
the trend-case statistic has the limit
\eqn{\bar c^2 B + (1 - \bar c) J_m(1)^2}{cbar^2 B + (1 - cbar) J_m(1)^2}, and
\eqn{P(P_T \le p)}{P(P_T <= p)} is
\code{plincomb((p - 1 + cbar) / (2 * (1 - cbar)), a = cbar^2 / (2 * (cbar - 1)), case = "DG", cbar = cbar)}.
}
\value{A numeric vector of probabilities (or their logarithms) with the attributes of \code{q}.}
\seealso{\code{\link{power_envelope}}}
\examples{
## 5\% critical value of P_T (constant case, cbar = -7) lies near 3.3
cbar <- -7
plincomb((c(3.2, 3.4) + cbar) / (-2 * cbar), a = cbar / 2)

## the law of the integral of a squared Brownian motion, and its mean 1/2
pintsq(c(0.1, 0.5, 1, 2))
integrate(function(q) pintsq(q, lower.tail = FALSE), 0, Inf)
}
\keyword{distribution}
