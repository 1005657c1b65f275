\name{urquel-package}
\alias{urquel-package}
\alias{urquel}
\docType{package}
\title{Exact asymptotic distributions of Dickey-Fuller unit-root statistics}
\description{
\pkg{urquel} computes the exact limiting (local-to-unity) distributions of Dickey-Fuller unit-root
statistics: densities, distribution functions, quantiles, critical values, p-values, local power,
confidence intervals for the local-to-unity parameter and moments of the t-statistic, the law of the
ADFmax statistic, probabilities of rejection regions, the laws of the point-optimal statistics and the
Gaussian power envelope. There is no simulation and no response surface: each value is a numerical
inversion of the closed-form joint Laplace transform of the statistic's numerator and denominator,
accurate to about \eqn{10^{-10}}{1e-10}, for any case and any local-to-unity parameter.
}
\section{The statistic}{
Let \eqn{J}{J} be the Ornstein-Uhlenbeck process on \eqn{[0, 1]}{[0, 1]},
\eqn{dJ(r) = c\,J(r)\,dr + dW(r)}{dJ(r) = c J(r) dr + dW(r)}, with \eqn{W}{W} a standard Brownian motion, and
\eqn{J_m}{J_m} its residual after the deterministic terms of the case are removed. With
\eqn{A = \int_0^1 J_m\,dJ}{A = int_0^1 J_m dJ} and \eqn{B = \int_0^1 J_m(r)^2\,dr}{B = int_0^1 J_m(r)^2 dr},
the package gives the law of
\deqn{S = \frac{A - c_0 B}{\sqrt{B}}.}{S = (A - c0 B) / sqrt(B).}
\eqn{S}{S} is the limit, as the sample size \eqn{T}{T} grows, of the Dickey-Fuller t-statistic for the
hypothesis \eqn{\rho = 1 + c_0/T}{rho = 1 + c0/T} when the series is generated with
\eqn{\rho = 1 + c/T}{rho = 1 + c/T}. Three real parameters set it:
\describe{
  \item{\code{c}}{the local-to-unity parameter of the process: 0 is the unit root (the null law of the
    test), \eqn{c < 0}{c < 0} a local stationary alternative (power), \eqn{c > 0}{c > 0} a local
    explosive one. The programs are checked for \eqn{c \ge -550}{c >= -550}.}
  \item{\code{c0}}{the hypothesised parameter inside the statistic; 0 for the usual unit-root test, other
    values for tests of \eqn{c = c_0}{c = c0} and confidence intervals for \eqn{c}{c}.}
  \item{\code{g0}}{a fixed start \eqn{J(0) = g_0}{J(0) = g0}, the limit of the initial condition scaled by
    \eqn{\sqrt{T}}{sqrt(T)}; 0 is the zero start.}
}
}
\section{Cases}{
A case names the deterministic terms and the start of \eqn{J}{J}:
\tabular{llll}{
  \strong{case} \tab \strong{deterministic terms} \tab \strong{start} \tab \strong{model number}\cr
  \code{"DK"} \tab none \tab fixed, \eqn{J(0) = g_0}{J(0) = g0} \tab 1\cr
  \code{"DU"} \tab intercept (demeaned) \tab fixed \tab 2\cr
  \code{"DT"} \tab intercept and trend (detrended) \tab fixed \tab 3\cr
  \code{"DG"} \tab intercept and trend, GLS-detrended \tab zero start only \tab 4\cr
  \code{"SK"} \tab none \tab stationary \tab 1\cr
  \code{"SU"} \tab intercept \tab stationary \tab 2\cr
  \code{"ST"} \tab intercept and trend \tab stationary \tab 3\cr
}
Wherever a case is taken, the names of other software name theirs: \code{"none"}, \code{"drift"},
\code{"trend"} (\pkg{urca}), \code{"nc"}, \code{"c"}, \code{"ct"} (\pkg{fUnitRoots}, \pkg{tseries};
statsmodels' \code{"n"} too) for DK, DU, DT, and \code{"gls-constant"}, \code{"gls-trend"} for the two
laws of DF-GLS (DK and DG). The case, \code{c}, \code{c0} and \code{g0} are recycled with the points;
an element that the engine refuses gives \code{NA} with one warning naming it. \code{cbar} is always
the GLS (point-optimal) design constant \eqn{\bar c}{cbar}; the alternative at which a power is computed
is the true parameter \code{c}. The earlier argument names (\code{cases}, \code{model}, and
\code{cbar} for an alternative) still work, with a deprecation warning.

The stationary start draws \eqn{J(0) \sim N(0, -1/(2c))}{J(0) ~ N(0, -1/(2c))} independently of
\eqn{W}{W}, which needs \eqn{c < 0}{c < 0} (in practice \eqn{c \le -10^{-4}}{c <= -1e-4}). A fixed start
\eqn{g_0 \ne 0}{g0 != 0} is checked in case DK for \eqn{c \le 2}{c <= 2}, \eqn{|g_0| \le 2}{|g0| <= 2}
(\eqn{|g_0| \le 1}{|g0| <= 1} for \eqn{c > 0}{c > 0}), in case DU for
\eqn{-100 \le c \le 2}{-100 <= c <= 2}, \eqn{|g_0| \le 1.5}{|g0| <= 1.5} and
\eqn{(c g_0)^2/2 \le 4050}{(c g0)^2/2 <= 4050}, in case DT for \eqn{-100 \le c \le 2}{-100 <= c <= 2},
\eqn{|g_0| \le 3}{|g0| <= 3} and \eqn{(c g_0)^2/2 \le 7200}{(c g0)^2/2 <= 7200}; other requests are refused
with a message that says so. The GLS-detrended case DG detrends with the constant
\eqn{\bar c = -13.5}{cbar = -13.5}.
}
\section{Main functions}{
\describe{
  \item{\code{\link{dadf}}, \code{\link{padf}}, \code{\link{qadf}}}{density, distribution function and
    quantiles of \eqn{S}{S}, in the conventions of \code{\link[stats]{dnorm}} and its relatives.}
  \item{\code{\link{dadfmax}}, \code{\link{padfmax}}, \code{\link{qadfmax}}}{the same for the ADFmax
    statistic, the larger of the t-ratios of the regression run forward and backward in time (cases DU,
    DT, SU, ST).}
  \item{\code{\link{adf_critical}}, \code{\link{adf_pvalue}}}{exact critical values of the test of
    \eqn{c = c_0}{c = c0}, and the p-value \eqn{P_{c = c_0}(S \le s)}{P_(c = c0)(S <= s)} of an observed
    statistic \eqn{s}{s}, without the rounding or the range limits of a printed table.}
  \item{\code{\link{adf_test}}}{the augmented Dickey-Fuller and DF-GLS tests of a series (or of an
    \pkg{urca} test object), with the exact asymptotic p-value and critical values.}
  \item{\code{\link{padfcoef}}, \code{\link{pngperron}}}{the coefficient statistic
    \eqn{T(\hat\rho - 1)}{T(rho_hat - 1)} and the Ng-Perron statistics MZa, MZt, MSB, MPT.}
  \item{\code{\link{urq_critical}}}{a data set of exact critical values of all of these over a grid of
    \eqn{c}{c}.}
  \item{\code{\link{adf_ci_c}}}{a confidence interval and a median-unbiased estimate of \eqn{c}{c}
    (and of \eqn{\rho}{rho}) from an observed statistic.}
  \item{\code{\link{adf_table}}, \code{\link{adfmax_table}}, \code{\link{pt_table}}}{exact tables of
    critical values over cases, levels and a grid of \eqn{c}{c}, optionally spread over a cluster.}
  \item{\code{\link{adf_power}}, \code{\link{power_envelope}}}{the local power of the Dickey-Fuller
    t-test, and the Gaussian power envelope that no invariant test exceeds.}
  \item{\code{\link{ppt}}, \code{\link{qpt}}, \code{\link{pt_power}}}{the law, quantiles and power of
    the point-optimal statistic \eqn{P_T}{P_T}.}
  \item{\code{\link{plot_adf}}, \code{\link{plot_power}}}{pictures: the density or distribution
    function for several \eqn{c}{c}, with the standard normal beside it on request; the power of the
    DF, DF-GLS, \eqn{P_T}{P_T} and ADFmax tests against the envelope.}
  \item{\code{\link{pregion}}}{the probability of a rejection region of case DK in the plane of
    \eqn{B}{B} and \eqn{A}{A}, bounded by a line, a parabola or the boundary of a weighted-average-power
    test.}
  \item{\code{\link{plincomb}}, \code{\link{pintsq}}}{the laws of the point-optimal combination
    \eqn{A - aB}{A - a B} and of \eqn{\int J^2}{int J^2}.}
  \item{\code{\link{urq_moments}}}{the moments \eqn{E[S^k]}{E[S^k]}.}
  \item{\code{\link{urq_threads}}}{the number of worker threads.}
}
}
\section{Accuracy}{
Values are accurate to about \eqn{10^{-10}}{1e-10} (absolute, for probabilities and densities) in the
parameter ranges above. The engine chooses, point by point, one of three inversions of the transform:
a single integral along a line, a double integral over \eqn{\log B}{log B} and the numerator, or a
contour integral (fixed starts in cases DU and DT). Where one evaluation is known to be fragile (for
example a fixed start with \eqn{c_0 > 0}{c0 > 0} far below the unit root, \eqn{c < -15}{c < -15}, in
cases DU and DT, good to about \eqn{10^{-5}}{1e-5}), the result comes with a warning that names the
region; \code{verified = TRUE} then computes doubtful values a second way and reports the
points that the two do not confirm. The critical values printed in the literature come from simulation
or response surfaces and differ from the exact ones in their last digits (Fuller's 1\% value of case DK
by 0.014, MacKinnon's asymptotic values by up to about \eqn{10^{-4}}{1e-4}).
}
\section{Threads}{
Each computation shares its independent evaluations (points, nodes of a quadrature) among
operating-system threads created for it, so a whole curve is one parallel request. When the package is
loaded the number of threads is that of the environment variable \env{URQ_NTHREADS} (a positive whole
number, at most four per processor; any other value is ignored with a warning) or one per processor that
the process may run on (its CPU affinity mask, as \command{taskset} sets it), held within
\env{OMP_THREAD_LIMIT} and within the two cores that \command{R CMD check --as-cran} allows;
\code{\link{urq_threads}} reads or changes it. Results do not depend on the number of threads.
}
\references{
Fuller, W. A. (1976). \emph{Introduction to Statistical Time Series}. Wiley.

MacKinnon, J. G. (2010). Critical values for cointegration tests. Queen's Economics Department Working
Paper 1227.

Elliott, G., Rothenberg, T. J. and Stock, J. H. (1996). Efficient tests for an autoregressive unit root.
\emph{Econometrica} 64, 813--836.
}
\seealso{\code{vignette("urquel", package = "urquel")}}
\examples{
## the 5\% critical value of the Dickey-Fuller t-test with an intercept (Fuller: -2.86)
qadf(0.05, "DU")

## P(S <= -2.86) under the unit root, and the p-value of an observed statistic
padf(-2.86, "DU")
adf_pvalue(-3.7, "DT")

## local power of the test against c = -10, and the Gaussian envelope there
adf_power(-10, "DU")
power_envelope(-10, case = "DK")
}
\keyword{package}
\keyword{distribution}
