\name{adf_test}
\alias{adf_test}
\alias{print.urq_test}
\title{Augmented Dickey-Fuller and DF-GLS tests with exact asymptotic p-values}
\description{
Runs the augmented Dickey-Fuller regression on a series (or reads the test of an \pkg{urca} object)
and refers the t-ratio to its exact limit law: the p-value and the 1\%, 5\% and 10\% critical values
come from \code{\link{padf}} and \code{\link{qadf}}, not from a table or a response surface.
}
\usage{
adf_test(y, case = "DU", lags = "BIC", max.lags = NULL, min.lags = 0, c0 = 0)
}
\arguments{
  \item{y}{a numeric series (vector or \code{ts}); leading and trailing \code{NA} are dropped, a gap
    inside is refused. Or an object of class \code{ur.df} or \code{ur.ers} from \pkg{urca}, whose
    statistic, lag and type are taken as they are.}
  \item{case}{the deterministic terms: \code{"DK"} (none; also \code{"none"}, \code{"nc"}, \code{"n"}),
    \code{"DU"} (an intercept; \code{"drift"}, \code{"c"}), \code{"DT"} (intercept and trend;
    \code{"trend"}, \code{"ct"}), or DF-GLS: \code{"gls-constant"} (GLS demeaning with
    \eqn{\bar c = -7}{cbar = -7}, the law of case DK) and \code{"gls-trend"} or \code{"DG"} (GLS
    detrending with \eqn{\bar c = -13.5}{cbar = -13.5}, the law of case DG).}
  \item{lags}{the number of lagged differences, or \code{"AIC"} or \code{"BIC"} to choose it.}
  \item{max.lags, min.lags}{the range of the choice; \code{max.lags = NULL} is Schwert's
    \eqn{\lfloor 12 (T/100)^{1/4} \rfloor}{floor(12 (T/100)^(1/4))}.}
  \item{c0}{the hypothesis \eqn{\rho = 1 + c_0/T}{rho = 1 + c0/T}; 0 is the unit root.}
}
\details{
The regression of \eqn{\Delta y_t}{dy_t} on the deterministic terms, \eqn{y_{t-1}}{y_(t-1)} and
\eqn{k}{k} lagged differences is fitted by least squares on the observations that the largest order
leaves, for every order of the choice alike, so that the criteria compare fits of the same data
(\eqn{n \log(RSS/n)}{n log(RSS/n)} plus \eqn{2p}{2p} or \eqn{p \log n}{p log n}); the chosen fit is the
one reported. The statistic is \eqn{(\hat\rho - 1 - c_0/T)/se}{(rho_hat - 1 - c0/T)/se}, whose limit is
\eqn{S}{S} of the case with \eqn{c = c_0}{c = c0}. DF-GLS detrends the series by the quasi-differences
\eqn{1 - (1 + \bar c/T)L}{1 - (1 + cbar/T) L} first and runs the regression without deterministic
terms.

With \code{min.lags = 1} the choice is that of \pkg{urca}'s \code{ur.df(selectlags = "AIC" or "BIC")},
which considers one lagged difference at least; the statistics then agree to rounding. The Nelson and
Plosser (1982) series of \pkg{urca} (\code{nporg}) are among the package's tests: statistic and lag as
\pkg{urca} gives them, p-values within \eqn{2 \cdot 10^{-4}}{2e-4} of MacKinnon's (2010) asymptotic
response surface (itself about \eqn{10^{-4}}{1e-4} from the exact law).

A \code{ur.df} object gives its \code{tau} statistic (\code{tau1}, \code{tau2}, \code{tau3} for the
types none, drift, trend, cases DK, DU, DT) and the lag order of its regression; a \code{ur.ers} object
its DF-GLS statistic (models constant and trend: cases DK and DG) or its P-test statistic, referred to
the law of \eqn{P_T}{P_T} (\code{\link{ppt}}). The \code{phi} statistics of \code{ur.df} are F-type
tests of joint hypotheses with another law and are not used.
}
\value{
An object of class \code{c("urq_test", "htest")}: \code{statistic}, \code{parameter} (the lag order),
\code{p.value}, \code{null.value} (\code{c = c0}), \code{alternative} (\code{"less"}), \code{method}
(the test, the case and \code{c0}), \code{data.name}, and \code{critical} (the exact 1\%, 5\%, 10\%
critical values), \code{case}, \code{c0}, \code{nobs}, \code{lag.selection}. Printing shows the
critical values after the usual summary. \code{\link{adf_pvalue}} accepts it too.
}
\references{
MacKinnon, J. G. (2010). Critical values for cointegration tests. Queen's Economics Department Working
Paper 1227.

Nelson, C. R. and Plosser, C. I. (1982). Trends and random walks in macroeconomic time series.
\emph{Journal of Monetary Economics} 10, 139--162.
}
\seealso{\code{\link{adf_pvalue}}, \code{\link{padf}}, \code{\link{adf_critical}}}
\examples{
## the log of the DAX index: no evidence against a unit root
dax <- log(EuStockMarkets[, "DAX"])
adf_test(dax, "trend", lags = "BIC", max.lags = 8)
adf_test(dax, "gls-trend", lags = 2)
}
\keyword{htest}
\keyword{ts}
