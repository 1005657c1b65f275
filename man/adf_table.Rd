\name{adf_table}
\alias{adf_table}
\alias{pt_table}
\alias{adfmax_table}
\title{Exact critical-value tables of unit-root statistics}
\description{
Quantiles of the limiting laws of the Dickey-Fuller t-statistic (every case, DF-GLS being case DG), of
the point-optimal statistic \eqn{P_T}{P_T} and of the ADFmax statistic, at \eqn{c = 0}{c = 0} (the
critical values) and on a grid of the local-to-unity parameter \eqn{c}{c}, as data frames whose values
carry the accuracy of the computation (about \eqn{10^{-10}}{1e-10}) rather than the two or three digits
of a simulated table. A grid can be spread over the processes of a cluster.
}
\usage{
adf_table(case = c("DK", "DU", "DT", "DG"), c = 0,
          probs = c(0.01, 0.025, 0.05, 0.10, 0.90, 0.95, 0.975, 0.99), cl = NULL, ...,
          cases = NULL)
pt_table(case = c("DK", "DG"), c = 0, probs = c(0.01, 0.025, 0.05, 0.10), cbar = NULL,
         cl = NULL, cases = NULL)
adfmax_table(case = c("DU", "DT"), c = 0, probs = c(0.01, 0.025, 0.05, 0.10),
             cl = NULL, ..., cases = NULL)
}
\arguments{
  \item{case}{the cases of the statistic: for \code{adf_table} any of \code{"DK"}, \code{"DU"},
    \code{"DT"}, \code{"DG"}, \code{"SK"}, \code{"SU"}, \code{"ST"} (see \code{\link{padf}}); for
    \code{pt_table} \code{"DK"} (constant) and \code{"DG"} (trend); for \code{adfmax_table}
    \code{"DU"}, \code{"DT"}, \code{"SU"}, \code{"ST"}.}
  \item{cases}{the former name of \code{case}, accepted with a deprecation warning.}
  \item{c}{a vector of finite values of the true local-to-unity parameter.}
  \item{probs}{the probabilities, strictly between 0 and 1.}
  \item{cbar}{the GLS design constant of \eqn{P_T}{P_T}; \code{NULL} gives -7 (constant) and -13.5 (trend).}
  \item{cl}{\code{NULL}, or a cluster from the \pkg{parallel} package over whose workers the rows are
    spread.}
  \item{...}{passed to \code{\link{qadf}} (\code{method}, \code{verified}, \code{tol}) or to the
    quantile function of ADFmax.}
}
\details{
Each row is the vector of quantiles of one case at one value of \eqn{c}{c}. The stationary cases have
no law at \eqn{c > -10^{-4}}{c > -1e-4}; their rows there are \code{NA}. The \eqn{P_T}{P_T} quantiles
come from \code{\link{qpt}}; the exact values at \eqn{c = 0}{c = 0} differ from the printed simulated
table by 0.03 to 0.11 (see \code{\link{ppt}}). The Dickey-Fuller values at \eqn{c = 0}{c = 0} agree with
Fuller's table to its two decimals except in case DK at 1\% and 99\%, where the printed -2.58 and 2.00
are 0.014 from the limits -2.5658 and 2.0145, and with the response-surface limits of MacKinnon (2010)
to 1.3e-4. For DF-GLS the limits -3.406, -2.846, -2.558 (1, 5, 10\%) lie below the printed -3.48, -2.89,
-2.57, which carry a sizeable finite-sample term.

\strong{Clusters.} With \code{cl} the rows are computed on the workers of the cluster, with load
balancing; each worker loads \pkg{urquel} (from the library this session uses when that directory
exists on the worker, else from the worker's own library path) and runs the engine on its own threads.
The values are identical to the serial ones. A PSOCK cluster spans hosts: with \pkg{urquel} installed
on each,
\preformatted{
cl <- parallel::makePSOCKcluster(c("node1", "node1", "node2", "node2"),
                                 rscript = "Rscript", homogeneous = FALSE)
parallel::clusterCall(cl, urquel::urq_threads, 8)   # engine threads per worker
tab <- adf_table(c = seq(0, -30, -0.5), cl = cl)
parallel::stopCluster(cl)
}
starts two workers on each of two hosts (reached by \code{ssh} without a password). Give each worker
about the number of cores of its host divided by the workers there (\code{\link{urq_threads}}, or
\code{URQ_NTHREADS} in the workers' environment): by default each engine uses every processor of its
host.
}
\value{
A data frame with columns \code{case}, \code{c} and one column per probability, named like
\code{"5\%"}, one row per case and value of \code{c} (the cases outermost).
}
\seealso{\code{\link{qadf}}, \code{\link{qpt}}, \code{\link{adf_critical}}, \code{\link{plot_power}}}
\examples{
## exact 5\% critical values
print(adf_table(probs = 0.05), digits = 12)
pt_table(probs = 0.05)
}
\keyword{distribution}
