\name{plot_power}
\alias{plot_power}
\alias{power_curves}
\title{Local power of unit-root tests against the Gaussian power envelope}
\description{
The asymptotic local power of the Dickey-Fuller t-test, DF-GLS, the point-optimal test \eqn{P_T}{P_T}
and ADFmax at size \code{alpha}, with the Gaussian power envelope, as functions of the local
alternative \eqn{\bar c}{cbar}: \code{power_curves} computes them, \code{plot_power} also draws them, one
panel per setting of deterministic terms.
}
\usage{
power_curves(case = c("DU", "DT"), c = seq(0, -30, -1), alpha = 0.05, cl = NULL,
             cases = NULL, cbar = NULL)
plot_power(case = c("DU", "DT"), c = seq(0, -30, -1), alpha = 0.05, cl = NULL,
           legend = TRUE, ..., cases = NULL, cbar = NULL)
}
\arguments{
  \item{case}{the deterministic terms of the series: \code{"DU"} (an intercept) and/or \code{"DT"} (an
    intercept and a linear trend).}
  \item{c}{the alternatives (the true local-to-unity parameter), finite numbers \eqn{\le 0}{<= 0}.}
  \item{legend}{\code{TRUE} for the legend in a row of its own beneath the panels, \code{FALSE} for none.}
  \item{cases, cbar}{the former names of \code{case} and \code{c}, accepted with a deprecation warning.}
  \item{alpha}{the size, a single number strictly between 0 and 1.}
  \item{cl}{\code{NULL}, or a cluster from the \pkg{parallel} package over whose workers the
    alternatives are spread (see \code{\link{adf_table}}).}
  \item{...}{graphical parameters passed to \code{\link{plot}}.}
}
\details{
Each test rejects a unit root when its statistic falls below its \eqn{\alpha}{alpha}-quantile at
\eqn{c = 0}{c = 0}; its power at \eqn{\bar c}{cbar} is the probability of that event when the true
parameter is \eqn{\bar c}{cbar}, all from the exact limiting laws with a zero start. The tests of each
setting:
\tabular{lll}{
  test \tab intercept (\code{"DU"}) \tab trend (\code{"DT"}) \cr
  \code{DF} \tab t-test, case DU \tab t-test, case DT \cr
  \code{DF-GLS} \tab case DK (GLS demeaning leaves that limit) \tab case DG \cr
  \code{P_T} \tab \eqn{\bar c = -7}{cbar = -7} \tab \eqn{\bar c = -13.5}{cbar = -13.5} \cr
  \code{ADFmax} \tab case DU \tab case DT \cr
  \code{envelope} \tab \code{power_envelope(case = "DK")} \tab \code{power_envelope(case = "DG")} \cr
}
At \eqn{c = 0}{c = 0} every power is \code{alpha}. No test lies above the envelope, and
\eqn{P_T}{P_T} touches it at its own alternative. Each alternative costs about a quarter to half a second
per setting (the default grid of both settings about half a minute on 15 threads); with \code{cl} the
computation at each alternative runs on a worker of the cluster, with the values of the serial run.
}
\value{
A data frame (invisibly from \code{plot_power}) with columns \code{case}, \code{test}, \code{cbar} and
\code{power}, one row per setting, test and alternative.
}
\seealso{\code{\link{adf_power}}, \code{\link{pt_power}}, \code{\link{power_envelope}}}
\examples{
pc <- plot_power("DU", c = c(0, -5, -10, -20))
pc[pc$cbar == -10, ]
}
\keyword{hplot}
