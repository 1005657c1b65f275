\name{adf_critical}
\alias{adf_critical}
\title{Exact critical values of the Dickey-Fuller t-test}
\description{
A table of the exact asymptotic critical values of the Dickey-Fuller t-statistic: the
\eqn{\alpha}{alpha}-quantiles of its local-to-unity limit law, one row per case and one column per level.
}
\usage{
adf_critical(alpha = c(0.01, 0.05, 0.10), case, c = 0, ...)
}
\arguments{
  \item{alpha}{the levels, numbers strictly between 0 and 1 (lower-tail probabilities; for a right-tailed
    test use \code{1 - alpha}).}
  \item{case}{one case or a vector of cases, as in \code{\link{qadf}} (with its aliases). A case given
    first, \code{adf_critical("DU")}, is taken as the case with the default levels.}
  \item{c}{the local-to-unity parameters, recycled with \code{case}: one row per pair (named
    \code{"DU, c = -5"} unless every \code{c} is 0); 0 is the unit root.}
  \item{\dots}{further arguments of \code{\link{qadf}}: \code{c0}, \code{g0}, \code{method},
    \code{verified}, \code{tol}.}
}
\value{A numeric matrix with the case names as row names and the levels as column names (\code{"1\%"},
\code{"5\%"}, \code{"10\%"}), so that \code{adf_critical(case = "DU")["DU", "5\%"]} is one value.}
\seealso{\code{\link{qadf}}, \code{\link{adf_pvalue}}}
\examples{
adf_critical(case = c("DK", "DU", "DT"))
adf_critical(c(0.025, 0.975), case = "DG")
}
\keyword{htest}
