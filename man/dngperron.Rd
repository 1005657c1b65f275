\name{dngperron}
\alias{dngperron}
\alias{pngperron}
\alias{qngperron}
\alias{ngperron_table}
\title{The Ng-Perron modified unit-root statistics}
\description{
Density, distribution function and quantiles of the local-to-unity limits of the modified statistics
MZa, MZt, MSB and MPT of Ng and Perron (2001), after GLS demeaning (constant case) or GLS detrending
(trend case), and tables of their quantiles.
}
\usage{
dngperron(x, stat, case = "DK", c = 0, log = FALSE)
pngperron(q, stat, case = "DK", c = 0, lower.tail = TRUE, log.p = FALSE)
qngperron(p, stat, case = "DK", c = 0, lower.tail = TRUE, log.p = FALSE)
ngperron_table(case = c("DK", "DG"), c = 0, probs = c(0.01, 0.05, 0.10), cl = NULL)
}
\arguments{
  \item{x, q}{numeric vectors of points.}
  \item{p}{numeric vector of probabilities.}
  \item{stat}{\code{"MZa"}, \code{"MZt"}, \code{"MSB"} or \code{"MPT"}.}
  \item{case}{\code{"DK"} (or \code{"gls-constant"}): the constant case, whose GLS demeaning leaves the
    limit of case DK; \code{"DG"} (or \code{"gls-trend"}): the trend case, GLS detrending with
    \eqn{\bar c = -13.5}{cbar = -13.5}.}
  \item{c}{the true local-to-unity parameter, recycled with the points.}
  \item{lower.tail, log.p, log}{as in \code{\link[stats]{pnorm}}.}
  \item{probs, cl}{levels of the table, and a cluster of \pkg{parallel} to spread its rows over.}
}
\details{
With \eqn{A}{A} and \eqn{B}{B} the numerator and denominator of the case and
\eqn{J(1)^2 = 2A + 1}{J(1)^2 = 2A + 1}: MZa \eqn{\to A/B}{-> A/B} (the coefficient law,
\code{\link{padfcoef}}); MZt \eqn{\to A/\sqrt{B}}{-> A/sqrt(B)} (\code{\link{padf}}); MSB
\eqn{\to \sqrt{B}}{-> sqrt(B)}, so \eqn{P(MSB \le b) = P(B \le b^2)}{P(MSB <= b) = P(B <= b^2)}
(\code{\link{pintsq}}); MPT \eqn{\to \bar c^2 B - \bar c J(1)^2}{-> cbar^2 B - cbar J(1)^2} with
\eqn{\bar c = -7}{cbar = -7} (constant) or \eqn{\bar c^2 B + (1 - \bar c) J(1)^2}{cbar^2 B + (1 - cbar)
J(1)^2} with \eqn{\bar c = -13.5}{cbar = -13.5} (trend), the law of \eqn{P_T}{P_T} (\code{\link{ppt}}).
In the trend case \eqn{B}{B} is the integral of the GLS-detrended process squared
(\eqn{\bar c = -13.5}{cbar = -13.5}). Densities other than MZt's are five-point central differences of the distribution
function (about \eqn{10^{-7}}{1e-7}).

The printed asymptotic critical values of Ng and Perron (2001, Table 1; 1\%, 5\%, 10\%) come from a
simulation; beside the exact ones (which the tests check against a Monte Carlo of 6000 random walks of
1000 steps, within four binomial standard errors) their errors are:
\tabular{lllll}{
  stat \tab case \tab printed \tab exact \tab printed error\cr
  MZa \tab constant \tab -13.8, -8.1, -5.7 \tab -13.695, -8.039, -5.714 \tab 0.10, 0.06, 0.01\cr
  MZt \tab constant \tab -2.58, -1.98, -1.62 \tab -2.566, -1.941, -1.617 \tab 0.014, 0.039, 0.003\cr
  MSB \tab constant \tab 0.174, 0.233, 0.275 \tab 0.1856, 0.2376, 0.2767 \tab 0.012, 0.005, 0.002\cr
  MPT \tab constant \tab 1.78, 3.17, 4.45 \tab 1.963, 3.305, 4.550 \tab 0.18, 0.14, 0.10\cr
  MZa \tab trend \tab -23.8, -17.3, -14.2 \tab -23.576, -16.591, -13.490 \tab 0.22, 0.71, 0.71\cr
  MZt \tab trend \tab -3.42, -2.91, -2.62 \tab -3.406, -2.846, -2.558 \tab 0.014, 0.064, 0.062\cr
  MPT \tab trend \tab 4.03, 5.48, 6.67 \tab 4.019, 5.704, 6.996 \tab 0.01, 0.22, 0.33\cr
}
}
\value{Vectors with the attributes of the first argument (\code{ngperron_table}: a data frame with the
statistic, case, \code{c} and one column per level; MSB has constant-case rows only).}
\references{
Ng, S. and Perron, P. (2001). Lag length selection and the construction of unit root tests with good
size and power. \emph{Econometrica} 69, 1519--1554.
}
\seealso{\code{\link{padfcoef}}, \code{\link{ppt}}, \code{\link{urq_critical}}}
\examples{
qngperron(0.05, "MZa")
pngperron(0.2, "MSB")
ngperron_table(probs = 0.05)
}
\keyword{distribution}
