\name{adf_power}
\alias{adf_power}
\title{Local asymptotic power of the Dickey-Fuller t-test}
\description{
The power of the level-\eqn{\alpha}{alpha} Dickey-Fuller t-test of a unit root against the local
alternative \eqn{\bar c}{cbar}: \eqn{P_{c = \bar c}(S \le q_\alpha)}{P_{c=cbar}(S <= q_alpha)}, where
\eqn{q_\alpha}{q_alpha} is the \eqn{\alpha}{alpha}-quantile of the statistic at \eqn{c = 0}. It is
comparable with the Gaussian power envelope of \code{\link{power_envelope}}.
}
\usage{
adf_power(c, case, alpha = 0.05, g0 = 0, method = "auto", verified = FALSE, cbar = NULL)
}
\arguments{
  \item{c}{numeric vector of local alternatives, the true local-to-unity parameter
    (\eqn{c \ge -550}{c >= -550}; \code{-Inf} gives the limit 1; an alternative the engine refuses gives
    \code{NA} with a warning). Recycled with \code{case}.}
  \item{case}{the case under the alternative, as in \code{\link{padf}}.}
  \item{alpha}{the level, a single number strictly between 0 and 1.}
  \item{g0, method, verified}{arguments of \code{\link{padf}} for the power.}
  \item{cbar}{the former name of \code{c}, accepted with a deprecation warning.}
}
\details{
The critical value \eqn{q_\alpha}{q_alpha} is that of the zero start of the case's model at \eqn{c = 0}
(cases DK, DU, DT or DG), the one a test uses in practice: with an intercept the statistic at \eqn{c = 0}
does not depend on the start, so for cases DU, DT, SU and ST it is the exact critical value whatever the
start. At \eqn{c = 0}{c = 0} the power of a zero-start case is \eqn{\alpha}{alpha}.
}
\value{A numeric vector of powers with the attributes of \code{cbar}.}
\seealso{\code{\link{power_envelope}}, \code{\link{padf}}}
\examples{
cbar <- c(0, -5, -10, -20)
rbind(power = adf_power(cbar, "DK"), envelope = power_envelope(cbar))
adf_power(c(-5, -20), "SU")
}
\keyword{htest}
