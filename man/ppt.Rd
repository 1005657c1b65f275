\name{ppt}
\alias{ppt}
\alias{qpt}
\alias{pt_power}
\title{The point-optimal unit-root statistic P_T: limiting law, critical values and local power}
\description{
Distribution function, quantiles and local power of the limit of the point-optimal statistic
\eqn{P_T}{P_T} of a unit root against the local alternative \eqn{\bar c}{cbar}, for a series with a
constant (case DK) or a linear trend (case DG), when the true local-to-unity parameter is \eqn{c}{c}.
}
\usage{
ppt(q, case = "DK", c = 0, cbar = NULL, lower.tail = TRUE, log.p = FALSE)
qpt(p, case = "DK", c = 0, cbar = NULL, lower.tail = TRUE, log.p = FALSE)
pt_power(c, case = "DK", alpha = 0.05, cbar = NULL)
}
\arguments{
  \item{q}{numeric vector of values of the statistic.}
  \item{p}{numeric vector of probabilities; 0 and 1 give 0 and \code{Inf}.}
  \item{case}{\code{"DK"} for a constant (the GLS demeaning leaves the limit of the process without
    deterministic terms) or \code{"DG"} for a constant and a linear trend (GLS detrending).}
  \item{c}{the true local-to-unity parameter: a numeric vector, recycled with \code{q} or
    \code{p} (\code{pt_power}: the alternatives; \code{-Inf} gives 1).}
  \item{cbar}{the GLS design constant of the test, its point alternative, a single negative number of at least -550; \code{NULL} gives the classical
    choices -7 (constant) and -13.5 (trend), where the power envelope at size 0.05 is about one half.}
  \item{alpha}{the size, a single number strictly between 0 and 1.}
  \item{lower.tail, log.p}{as in \code{\link{pnorm}}.}
}
\details{
With \eqn{J}{J} the Ornstein-Uhlenbeck process of parameter \eqn{c}{c} started at 0, the statistic
converges to \eqn{\bar c^2 B - \bar c J(1)^2}{cbar^2 B - cbar J(1)^2} (constant) and to
\eqn{\bar c^2 B_g + (1 - \bar c) J_g(1)^2}{cbar^2 B_g + (1 - cbar) J_g(1)^2} (trend; \eqn{J_g}{J_g} the
GLS-detrended process with constant \eqn{\bar c}{cbar}), where \eqn{B = \int J^2}{B = int J^2}. Ito's
formula \eqn{J(1)^2 = 2A + 1}{J(1)^2 = 2A + 1} with \eqn{A = \int J\,dJ}{A = int J dJ} makes
\eqn{P_T}{P_T} an increasing affine function of the linear combination \eqn{L = A - aB}{L = A - aB}:
\deqn{P_T = -2\bar c L - \bar c, \quad a = \bar c/2 \quad \textrm{(constant)},}{P_T = -2 cbar L - cbar, a = cbar/2 (constant),}
\deqn{P_T = 2(1 - \bar c) L + (1 - \bar c), \quad a = \bar c^2 / (2(\bar c - 1)) \quad \textrm{(trend)},}{P_T = 2 (1 - cbar) L + (1 - cbar), a = cbar^2 / (2 (cbar - 1)) (trend),}
so \eqn{P(P_T \le q)}{P(P_T <= q)} is the law of \eqn{L}{L} from \code{\link{plincomb}} (accurate to about
\eqn{10^{-13}}{1e-13}), asked at \eqn{L + 1/2}{L + 1/2}, a multiple of \eqn{q}{q}: as
\eqn{\bar c \to 0}{cbar -> 0} the law is \eqn{O(|\bar c|)}{O(|cbar|)} wide in case DK and
\eqn{O(\bar c^2)}{O(cbar^2)} wide in case DG, narrower than the spacing of the doubles about
\eqn{L = -1/2}{L = -1/2}. In case DG with \eqn{|\bar c| < 10^{-5}}{|cbar| < 1e-5} the law of
\eqn{P_T/\bar c^2}{P_T / cbar^2} is taken as its limit at \eqn{\bar c = 0}{cbar = 0}, the integrated
squared detrended process, which it matches to \eqn{O(\bar c^2)}{O(cbar^2)} (\eqn{2 \cdot
10^{-12}}{2e-12} at the switch). The statistic is non-negative. Quantiles are found by regula falsi
(Illinois) to \eqn{10^{-11}}{1e-11} times the scale \eqn{\min(1, |\bar c|)}{min(1, |cbar|)} (DK) or
\eqn{\min(1, \bar c^2)}{min(1, cbar^2)} (DG) of the law, all probabilities of a call together, so that
\code{qpt} is continuous to its limits as \eqn{\bar c \to 0}{cbar -> 0}: \eqn{-\bar c}{-cbar} times the
chi-square(1) quantile in case DK, and \eqn{\bar c^2}{cbar^2} times the quantile of the Cramer-von Mises
law in case DG at \eqn{c = 0}{c = 0}. Both tails of \code{ppt}, the lower one (the test's p-value) and with
\code{lower.tail = FALSE} the upper one, are computed directly to a relative accuracy of about
\eqn{10^{-14}}{1e-14} however small (see \emph{Tails} in \code{\link{plincomb}}). The test rejects for small values; its
local power is \eqn{P_c(P_T < k)}{P_c(P_T < k)} with \eqn{k}{k} the \eqn{\alpha}{alpha}-quantile at
\eqn{c = 0}{c = 0}. At \eqn{c = \bar c}{c = cbar} the power is the Gaussian power envelope
(\code{\link{power_envelope}}), which the test touches there and nowhere else.

The exact critical values differ from the simulated ones printed with the test (Elliott, Rothenberg and
Stock 1996, Table 1) by 0.03 to 0.11:
\tabular{lrrr}{
  \tab 1\% \tab 5\% \tab 10\% \cr
  constant, \eqn{\bar c = -7}{cbar = -7}, exact \tab 1.9633 \tab 3.3055 \tab 4.5501 \cr
  constant, printed \tab 1.99 \tab 3.26 \tab 4.48 \cr
  trend, \eqn{\bar c = -13.5}{cbar = -13.5}, exact \tab 4.0185 \tab 5.7045 \tab 6.9957 \cr
  trend, printed \tab 3.96 \tab 5.62 \tab 6.89 \cr
}
The exact values are confirmed by a large Monte Carlo; the printed ones carry the error of a modest
simulation.
}
\value{
\code{ppt}: probabilities with the attributes of \code{q}; \code{qpt}: quantiles with the attributes of
\code{p}; \code{pt_power}: the power at each element of \code{c} (the size at \code{c = 0}).
}
\seealso{\code{\link{plincomb}}, \code{\link{power_envelope}}, \code{\link{pt_table}},
\code{\link{plot_power}}}
\examples{
## exact 5\% critical values of P_T
qpt(0.05, "DK")
qpt(0.05, "DG")
## the power against the test's own alternative is the envelope
pt_power(-7, "DK")
power_envelope(-7)
}
\keyword{distribution}
