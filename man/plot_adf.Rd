\name{plot_adf}
\alias{plot_adf}
\title{Plot the law of the Dickey-Fuller t-statistic}
\description{
Draws, with base graphics, the density or the distribution function of the local-to-unity
Dickey-Fuller t-statistic \eqn{S = (A - c_0 B)/\sqrt{B}}{S = (A - c0 B)/sqrt(B)} of one case for one or
several values of the local-to-unity parameter \eqn{c}{c}, optionally with the standard normal for
comparison, and returns the values drawn.
}
\usage{
plot_adf(case, c = 0, c0 = 0, g0 = 0, what = c("density", "distribution"), xlim = NULL,
         normal = FALSE, n = 201, col = NULL, legend = TRUE, main = NULL,
         xlab = "Dickey-Fuller t-statistic", ylab = NULL, ylim = NULL, method = "auto",
         verified = FALSE, ...)
}
\arguments{
  \item{case}{the case, one of \code{"DK"}, \code{"DU"}, \code{"DT"}, \code{"DG"}, \code{"SK"},
    \code{"SU"}, \code{"ST"} (see \code{\link{urquel}}), or a model number 1 to 4 for its fixed start.}
  \item{c}{one or several local-to-unity parameters: one curve each.}
  \item{c0}{the hypothesised parameter inside the statistic, a single number.}
  \item{g0}{the fixed start \eqn{J(0)}{J(0)} of cases DK, DU, DT, a single number.}
  \item{what}{\code{"density"} or \code{"distribution"} (the distribution function).}
  \item{xlim}{the range of points, two increasing numbers. By default it spans the 0.05\% to 99.95\%
    quantiles of every law drawn, widened by 5\% on each side.}
  \item{normal}{if \code{TRUE}, also draw the standard normal density or distribution function (dashed,
    grey): the law a t-ratio would follow if the usual asymptotics held.}
  \item{n}{the number of points on the grid, at least 2.}
  \item{col}{colours of the curves, recycled over \code{c}; by default black for one curve and a
    qualitative palette for several.}
  \item{legend}{\code{TRUE} (the default) for the legend in a row of its own beneath the plot, where it
    covers no curve; a keyword of \code{\link[graphics]{legend}} (\code{"topleft"}) for a legend inside the
    plot; \code{FALSE} for none.}
  \item{main, xlab, ylab}{titles; by default they name the law and the case.}
  \item{ylim}{the range of the vertical axis; by default from 0 to just above the highest density, or
    \eqn{[0, 1]}{[0, 1]} for the distribution function.}
  \item{method, verified}{passed on to \code{\link{dadf}} or \code{\link{padf}}.}
  \item{\dots}{further graphical parameters for \code{\link[graphics]{plot}}.}
}
\details{
Every curve is computed by \code{\link{dadf}} (density) or \code{\link{padf}} (distribution function) on
the same grid of \code{n} equally spaced points, one call per value of \code{c}, so each curve is one
request shared among the worker threads (\code{\link{urq_threads}}). The default range costs two
quantiles per curve (\code{\link{qadf}}); give \code{xlim} to skip them.
}
\value{
Invisibly, a data frame with one row per point and curve: \code{c}, the point \code{x} and the
\code{value} drawn (density or probability); with \code{normal = TRUE} also a column \code{normal}
holding the standard normal's value at \code{x}.
}
\seealso{\code{\link{dadf}}, \code{\link{urquel}}}
\examples{
## the Dickey-Fuller law with an intercept under the unit root, against the standard normal
plot_adf("DU", normal = TRUE, xlim = c(-5, 3), n = 81)

## local alternatives move the law to the left
v <- plot_adf("DU", c = c(0, -5, -10), xlim = c(-7, 2), n = 81)
head(v)
}
\keyword{hplot}
