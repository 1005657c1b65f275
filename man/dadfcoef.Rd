\name{dadfcoef}
\alias{dadfcoef}
\alias{padfcoef}
\alias{qadfcoef}
\alias{adfcoef_table}
\title{The Dickey-Fuller coefficient statistic T(rho - 1)}
\description{
Density, distribution function and quantiles of the local-to-unity limit \eqn{A/B}{A/B} of the
coefficient statistic \eqn{T(\hat\rho - 1)}{T(rho_hat - 1)} of the Dickey-Fuller regression, for every
case, and tables of its quantiles.
}
\usage{
dadfcoef(x, case, c = 0, g0 = 0, log = FALSE)
padfcoef(q, case, c = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE)
qadfcoef(p, case, c = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE, tol = 1e-9)
adfcoef_table(case = c("DK", "DU", "DT", "DG"), c = 0, probs = c(0.01, 0.025, 0.05, 0.10),
              cl = NULL)
}
\arguments{
  \item{x, q}{numeric vectors of points.}
  \item{p}{numeric vector of probabilities.}
  \item{case}{a single case, as in \code{\link{padf}} (with its aliases).}
  \item{c, g0}{the local-to-unity parameter and the fixed start; recycled with the points.}
  \item{lower.tail, log.p, log}{as in \code{\link[stats]{pnorm}}.}
  \item{tol}{the length of the final bracket of the quantile search.}
  \item{probs, cl}{levels of the table, and a cluster of \pkg{parallel} to spread its rows over.}
}
\details{
\eqn{A/B \le x}{A/B <= x} exactly when \eqn{A - xB \le 0}{A - x B <= 0}: in cases DK and DG (zero
start) this is \code{\link{plincomb}} at 0 with \eqn{a = x}{a = x} (accurate to about
\eqn{10^{-13}}{1e-13}), in the others the event \eqn{S \le 0}{S <= 0} of the t-type statistic with
\eqn{c_0 = x}{c0 = x}, \code{padf(0, case, c = c, c0 = x)} (about \eqn{10^{-10}}{1e-10}). The density is
a five-point central difference of the distribution function with step 0.01 (about
\eqn{10^{-7}}{1e-7}); the quantiles come from a bracketing search on the distribution function.

Fuller's (1976) simulated asymptotic quantiles (Table 8.5.1, \eqn{T = \infty}{T = Inf}; 1\%, 5\%,
10\%) beside the exact ones (the tests check the exact laws against a Monte Carlo of 6000 random walks
of 1000 steps, within four binomial standard errors):
\tabular{llll}{
  case \tab Fuller \tab exact \tab Fuller's error\cr
  DK \tab -13.8, -8.1, -5.7 \tab -13.695, -8.039, -5.714 \tab 0.10, 0.06, 0.01\cr
  DU \tab -20.7, -14.1, -11.3 \tab -20.626, -14.094, -11.251 \tab 0.07, 0.01, 0.05\cr
  DT \tab -29.5, -21.8, -18.3 \tab -29.359, -21.711, -18.245 \tab 0.14, 0.09, 0.05\cr
}
}
\value{Vectors with the attributes of the first argument (\code{adfcoef_table}: a data frame, one row
per case and \code{c}).}
\references{
Fuller, W. A. (1976). \emph{Introduction to Statistical Time Series}. Wiley.
}
\seealso{\code{\link{padf}}, \code{\link{pngperron}}, \code{\link{urq_critical}}}
\examples{
qadfcoef(c(0.01, 0.05, 0.10), "DU")
padfcoef(-14.1, "drift")
}
\keyword{distribution}
