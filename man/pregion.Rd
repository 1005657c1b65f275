\name{pregion}
\alias{pregion}
\title{Probability of a rejection region in the plane of the Dickey-Fuller functionals}
\description{
The probability of a rejection region of case DK (no deterministic terms, zero start \eqn{J(0) = 0}) in
the plane of the denominator \eqn{B = \int J^2}{B = int J^2} and the numerator
\eqn{A = \int J\,dJ = (J(1)^2 - 1)/2}{A = int J dJ = (J(1)^2 - 1)/2} of the Dickey-Fuller statistic, for
the Ornstein-Uhlenbeck process \eqn{dJ = cJ\,dr + dW}{dJ = c J dr + dW}: the event
\eqn{A \le b(B)}{A <= b(B)}, together with the event \eqn{B \le v_0}{B <= v0} when \eqn{v_0 > 0}{v0 > 0}.
}
\usage{
pregion(type, par, v0 = 0, breaks = numeric(), c = 0)
}
\arguments{
  \item{type}{the boundary: \code{"line"} (or 1), \eqn{b(d) = p_1 d + p_2}{b(d) = p1 d + p2};
    \code{"parabola"} (or 2), \eqn{b(d) = p_2 d + p_1\sqrt{d}}{b(d) = p2 d + p1 sqrt(d)}; \code{"wap"} (or 3),
    the boundary of a weighted-average-power test, below.}
  \item{par}{the two parameters \eqn{(p_1, p_2)}{(p1, p2)}, finite numbers; for \code{"wap"}
    \eqn{(k, \omega)}{(k, omega)}, both positive.}
  \item{v0}{if positive, the region also holds every path with \eqn{B \le v_0}{B <= v0}.}
  \item{breaks}{values of \eqn{B} where the boundary has kinks or fast changes; those inside the range of
    the integral become breakpoints of its segments.}
  \item{c}{the local-to-unity parameter of the process, at least \eqn{-550}.}
}
\details{
The weighted-average-power boundary is \eqn{b(d) = m(d)\sqrt{1/\omega^2 + d}}{b(d) = m(d) sqrt(1/omega^2 +
d)}, where \eqn{m(d)} solves \eqn{m^2/2 + \log \mathrm{erfc}(m/\sqrt 2) = \log(\omega^2 d + 1)/2 + \log
k}{m^2/2 + log erfc(m/sqrt(2)) = log(omega^2 d + 1)/2 + log k}.

The probability is a double integral over \eqn{\log B}{log B} of the conditional law of \eqn{A} below the
boundary, computed adaptively with a second evaluation of every inner integral; when its error estimate
exceeds \eqn{10^{-10}}{1e-10} a warning says so. With a line the probability is that of
\eqn{A - p_1 B \le p_2}{A - p1 B <= p2} (\code{\link{plincomb}}), with a parabola that of the t-ratio
\eqn{(A - p_2 B)/\sqrt B \le p_1}{(A - p2 B)/sqrt(B) <= p1} (\code{\link{padf}} with \code{c0 = p2}).
}
\value{A single probability.}
\seealso{\code{\link{padf}}, \code{\link{plincomb}}}
\examples{
## the 5\% Dickey-Fuller t-test as a parabola, at the unit root and at c = -10
q <- qadf(0.05, "DK")
pregion("parabola", c(q, 0))
pregion("parabola", c(q, 0), c = -10)

## a weighted-average-power boundary
pregion("wap", c(1, 5), c = -5)
}
\keyword{distribution}
