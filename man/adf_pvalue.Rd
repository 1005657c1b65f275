\name{adf_pvalue}
\alias{adf_pvalue}
\title{Exact p-value of a Dickey-Fuller t-statistic}
\description{
The asymptotic p-value \eqn{P_{c = c_0}(S \le s)}{P_{c=c0}(S <= s)} of an observed Dickey-Fuller
t-statistic \eqn{s} for the hypothesis \eqn{c = c_0}{c = c0} (by default the unit root, \eqn{c_0 = 0}{c0 =
0}) against the stationary side \eqn{c < c_0}{c < c0}: the lower tail of the exact limit law under the
hypothesis.
}
\usage{
adf_pvalue(stat, case, c0 = 0, g0 = 0, log.p = FALSE, method = "auto", verified = FALSE,
           c, exact = FALSE)
}
\arguments{
  \item{stat}{numeric vector of observed statistics; or a test of \pkg{urca} (\code{ur.df}: its
    \code{tau} statistic and type; \code{ur.ers}: its DF-GLS or P-test statistic and model) or of
    \code{\link{adf_test}}, whose case is then used. A vector named as \pkg{urca} names its statistics
    (\code{tau1}, \code{tau2}, \code{tau3}) gives its case; one holding \code{phi} statistics (F-type
    tests of joint hypotheses, with another law) is refused.}
  \item{case}{the case, as in \code{\link{padf}}, with the names of other software (\code{"drift"},
    \code{"ct"}, ...); recycled with \code{stat}. Optional for a test object, where it must agree with
    the object's.}
  \item{c0}{the local-to-unity parameter of the hypothesis; recycled (a value the engine refuses gives
    \code{NA} with a warning).}
  \item{g0, log.p, method, verified, exact}{as in \code{\link{padf}}.}
  \item{c}{not an argument: the p-value is that of the hypothesis \eqn{c = c_0}{c = c0}, and giving
    \code{c} is an error that says so.}
}
\details{
This is \code{padf(stat, case, c = c0, c0 = c0, ...)}. The p-value is computed wherever the statistic
lies, not bounded to the range of a table: tiny p-values come out as computed, to the accuracy that
\code{\link{padf}} states for its tails (relative accuracy far below \eqn{10^{-16}}{1e-16} where the
tail path serves; \code{log.p = TRUE} gives their logarithm, finite far out).
}
\value{A numeric vector of p-values with the attributes of \code{stat}.}
\seealso{\code{\link{padf}}, \code{\link{adf_critical}}}
\examples{
adf_pvalue(c(-3.5, -2.9, -1.2), "DU")
adf_pvalue(-3.5, c("drift", "trend"))
## a statistic far in the tail
adf_pvalue(-5, "DT")
}
\keyword{htest}
