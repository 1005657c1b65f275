\name{urq_critical}
\alias{urq_critical}
\docType{data}
\title{Exact asymptotic critical values of unit-root statistics}
\description{
Quantiles of the local-to-unity limit laws, computed by this package, for the statistics practitioners
tabulate, over a grid of the local-to-unity parameter \eqn{c}{c}.
}
\usage{urq_critical}
\format{
A data frame with one row per quantile:
\describe{
  \item{\code{statistic}}{\code{"DF-t"} and \code{"DF-coef"}: the Dickey-Fuller t-statistic and
    coefficient statistic \eqn{T(\hat\rho - 1)}{T(rho_hat - 1)}, cases DK, DU, DT, DG;
    \code{"DF-GLS"}: the DF-GLS t-statistic, cases DK (constant) and DG (trend); \code{"P_T"}: the
    point-optimal statistic, cases DK (\eqn{\bar c = -7}{cbar = -7}) and DG
    (\eqn{\bar c = -13.5}{cbar = -13.5}); \code{"ADFmax"}: cases DU and DT; \code{"MZa"},
    \code{"MZt"}, \code{"MSB"}, \code{"MPT"}: the Ng-Perron statistics, cases DK and DG (MSB: DK only).}
  \item{\code{case}}{the case of the law.}
  \item{\code{c}}{the true local-to-unity parameter: 0, -2.5, -5, -7, -10, -13.5, -15, -20, -25, -30
    (the rows \eqn{c \ne 0}{c != 0} give the laws under alternatives).}
  \item{\code{prob}}{the probability: 0.01, 0.025, 0.05, 0.10, and for DF-t and DF-coef also 0.90,
    0.95, 0.975, 0.99.}
  \item{\code{value}}{the \code{prob}-quantile.}
}
}
\source{
Written by \file{data-raw/critical-values.R} in the package's sources from \code{\link{qadf}},
\code{\link{qadfcoef}}, \code{\link{qpt}}, \code{\link{qadfmax}} and \code{\link{qngperron}}; each value
is accurate to about \eqn{10^{-9}}{1e-9}.
}
\examples{
subset(urq_critical, statistic == "DF-t" & case == "DU" & c == 0)
}
\keyword{datasets}
