\name{dadf}
\alias{dadf}
\alias{padf}
\alias{qadf}
\title{Local-to-unity distribution of the Dickey-Fuller t-statistic}
\description{
Density, distribution function and quantile function of the limit \eqn{S} of the Dickey-Fuller
t-statistic for the hypothesis \eqn{c = c_0}{c = c0} when the true local-to-unity parameter is \eqn{c}:
\deqn{S = \frac{A - c_0 B}{\sqrt{B}}, \quad A = \int_0^1 J_m\,dJ, \quad B = \int_0^1 J_m(r)^2\,dr,}{S =
(A - c0 B)/sqrt(B), A = int J_m dJ, B = int J_m(r)^2 dr,}
where \eqn{J} is the Ornstein-Uhlenbeck process \eqn{dJ = cJ\,dr + dW}{dJ = c J dr + dW} on \eqn{[0, 1]}
and \eqn{J_m} its residual after the deterministic terms of the case. The values are exact limits,
computed by numerical inversion of the closed-form joint Laplace transform of \eqn{(A, B)} to about
\eqn{10^{-10}}{1e-10}.
}
\usage{
dadf(x, case, c = 0, c0 = 0, g0 = 0, log = FALSE, method = "auto", verified = FALSE,
     exact = FALSE)
padf(q, case, c = 0, c0 = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE, method = "auto",
     verified = FALSE, exact = FALSE)
qadf(p, case, c = 0, c0 = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE, method = "auto",
     verified = FALSE, tol = 1e-10)
}
\arguments{
  \item{x, q}{numeric vector of points; \code{NA} gives \code{NA}, \code{NaN} gives \code{NaN},
    \code{-Inf} and \code{Inf} give the limits (0 and 1 for \code{padf}, 0 for \code{dadf}).}
  \item{p}{numeric vector of probabilities; 0 and 1 give \code{-Inf} and \code{Inf}, values outside
    \eqn{[0, 1]} give \code{NaN} with a warning.}
  \item{case}{one of the names in the table below (in any letter case), or a model number 1 to 4 for the
    fixed start of that model.}
  \item{c}{the local-to-unity parameter of the process, at least \eqn{-550}; at most
    \eqn{-10^{-4}}{-1e-4} for a stationary start. Far on the explosive side the law moves out like
    \eqn{e^c}{exp(c)}: from about \eqn{c = 44}{c = 44} it reaches beyond \eqn{10^{20}}{1e20}, the largest
    point the integrals evaluate, and points out there that the moments do not settle give \code{NaN} with a
    warning. With \eqn{c_0 \ne 0}{c0 != 0} and a zero start, \eqn{c \le 11}{c <= 11} (beyond it the
    integrals lose their accuracy, and the request fails with a message); beyond \eqn{c = 5}{c = 5} the
    automatic method there is the double integral, checked in case DK (at \eqn{c = 10}{c = 10} and 11); in
    cases DU and DT its values are flagged where they fail.}
  \item{c0}{the parameter of the hypothesis inside the statistic (any finite number).}
  \item{g0}{the fixed start \eqn{J(0)} of cases DK, DU and DT; 0 is the zero start. The range checked is
    \eqn{c \le 2}{c <= 2}, \eqn{|g_0| \le 2}{|g0| <= 2} (\eqn{|g_0| \le 1}{|g0| <= 1} for \eqn{c > 0}) in
    case DK; \eqn{-100 \le c \le 2}{-100 <= c <= 2}, \eqn{|g_0| \le 1.5}{|g0| <= 1.5} and
    \eqn{(c g_0)^2/2 \le 4050}{(c g0)^2/2 <= 4050} in case DU; \eqn{-100 \le c \le 2}{-100 <= c <= 2},
    \eqn{|g_0| \le 3}{|g0| <= 3} and \eqn{(c g_0)^2/2 \le 7200}{(c g0)^2/2 <= 7200} in case DT.}
  \item{log, log.p}{if \code{TRUE}, densities or probabilities are given as their logarithms.}
  \item{lower.tail}{if \code{TRUE} the probabilities are \eqn{P(S \le q)}{P(S <= q)}, otherwise
    \eqn{P(S > q)}.}
  \item{method}{\code{"auto"} (a choice per point), \code{"single"} (the single integral along a line of
    the transform variable of \eqn{B}), \code{"double"} (an adaptive integral over \eqn{\log B}{log B} of
    conditional laws; not for case DG) or \code{"contour"} (a contour integral; only for a fixed start
    \eqn{g_0 \ne 0}{g0 != 0} in cases DU and DT).}
  \item{verified}{if \code{TRUE}, every value of the double integral is compared with a second evaluation,
    and small values of the single and contour integrals are computed again by the double integral. Values
    that are not confirmed, that their method flags (the contour integral's flag, the double integral's
    status) or that no law can have (F outside [0, 1]) are counted in a warning, with or without
    \code{verified}.}
  \item{exact}{if \code{FALSE} (the default), 512 points and more of one parameter setting with the
    automatic method are answered from a verified interpolant of the law: piecewise Chebyshev
    interpolants of log F, log(1 - F) or log f built from exact values, each piece accepted only after it
    agreed with exact values at points it was not built from, to 1e-10 relative in the tails and 1e-12
    absolute (1e-14 absolute at tail masses below 1e-4, and 1e-12 throughout where the values come from the
    adaptive double integral); points it cannot vouch for are computed exactly. \code{TRUE} evaluates
    every point by its method.}
  \item{tol}{the quantile iteration stops when a Newton step is shorter than \code{tol}; values
    \eqn{\le 0}{<= 0} mean \eqn{10^{-10}}{1e-10}.}
}
\details{
The cases:
\tabular{lll}{
  case \tab deterministic terms \tab start \cr
  DK \tab none \tab fixed, \eqn{J(0) = g_0}{J(0) = g0} \cr
  DU \tab intercept \tab fixed \cr
  DT \tab intercept and trend \tab fixed \cr
  DG \tab GLS-detrended trend \tab zero, \eqn{J(0) = 0} \cr
  SK \tab none \tab stationary, \eqn{J(0) \sim N(0, -1/(2c))}{J(0) ~ N(0, -1/(2c))} \cr
  SU \tab intercept \tab stationary \cr
  ST \tab intercept and trend \tab stationary \cr
}
The argument \code{x} (or \code{q}, \code{p}) is recycled with \code{c}, \code{c0} and \code{g0} to the
longest length; the result keeps the names and dimensions of the first argument when it has its length.
Points that share one triple \eqn{(c, c_0, g_0)}{(c, c0, g0)} are computed in one request, spread over
the worker threads (\code{\link{urq_threads}}), so a whole curve at one parameter setting costs about as
much as its slowest point; an \code{NA} parameter gives \code{NA}.

With \code{method = "auto"} most requests, among them every one with \eqn{c_0 = g_0 = 0}{c0 = g0 = 0},
take the single integral, whose accuracy is fixed by its construction (about \eqn{10^{-10}}{1e-10}
absolute). The double and contour integrals are evaluated once per point; for parameter regions where one
evaluation is known to be fragile the functions give a warning that says so, and \code{verified = TRUE}
checks each value instead (at several times the cost). Densities are clamped at 0 and probabilities to
\eqn{[0, 1]}.

Tails: \code{padf} asks the engine for the tail it returns (\eqn{F}, \eqn{1 - F}, \eqn{\log F} or
\eqn{\log(1 - F)}). A lower-tail value below \eqn{10^{-3}}{1e-3} without \code{log.p} is the exponential of
\eqn{\log F}, so that it keeps the same relative digits. Where that tail holds less than \eqn{10^{-4}}{1e-4} of the mass (between \eqn{10^{-3}}{1e-3} and
\eqn{10^{-4}}{1e-4} a smooth blend with the value from \eqn{F}, so that no step appears) in a law with the zero
or the stationary start and \eqn{c_0 = 0}{c0 = 0}, it comes from a double integral whose terms are all positive, so it carries
the tail mass itself, to about \eqn{10^{-10}}{1e-10} relative: case DK down to \eqn{10^{-300}}{1e-300} in
the lower tail (measured against an independent arbitrary-precision evaluation: within
\eqn{10^{-10}}{1e-10} out to \eqn{q = -40}) and in the upper tail; cases DU and DT at
\eqn{c = 0, -5, -20} in both tails out to \eqn{|q| = 40}; cases SK, SU and ST at
\eqn{c = -5, -20}{c = -5, -20} (and from \eqn{-0.5}{-0.5} to \eqn{-100}{-100}) in both tails out to
\eqn{|q| = 40} (tail masses down to \eqn{e^{-1180}}{exp(-1180)}, finite as logarithms); SK at
\eqn{c > -0.5}{c > -0.5} from \eqn{F}. A tail on the far side of zero from \eqn{q}
(the upper tail at \eqn{q \le 0} far below the unit root) is formed from \eqn{F} and counted in the warning
where \eqn{F} cannot carry it to \eqn{10^{-10}}{1e-10}. Case DG (with \eqn{c_0 = 0}{c0 = 0}) has a tail
path of its own from the single integral, an integral over \eqn{B} of positive saddle-point contour terms:
the lower tail for \eqn{-1000 \le q < 0}{-1000 <= q < 0} and the upper tail for
\eqn{0 < q \le 50000}{0 < q <= 50000}, to \eqn{10^{-10}}{1e-10} relative and far below
\eqn{10^{-300}}{1e-300} on the log scale (\eqn{\log F(-40) \approx -797.9}{log F(-40) = -797.9} at
\eqn{c = 0}); points beyond are formed from \eqn{F} and counted in the warning. Elsewhere (fixed
starts, \eqn{c_0 \ne 0}{c0 != 0}) the tails are formed from \eqn{F}, whose absolute accuracy is about
\eqn{10^{-13}}{1e-13}: relative \eqn{10^{-10}}{1e-10} down to a tail mass of about \eqn{10^{-3}}{1e-3}.
The density \code{dadf} takes the same tail paths where the nearer tail holds less than about
\eqn{10^{-3}}{1e-3} (lower) or \eqn{10^{-4}}{1e-4} (upper) of the mass, so that it too is relative to
about \eqn{10^{-10}}{1e-10} deep in both tails, and is 0 where it falls below the double range
(\eqn{10^{-308}}{1e-308}).

Quantiles come from a safeguarded Newton iteration on the distribution function, started from the normal
law with the first two moments (\code{\link{urq_moments}}). \code{p} goes to the engine on its own tail
and scale, so that \code{lower.tail = FALSE} and \code{log.p = TRUE} keep the digits of a tiny mass: where
the tail that \code{p} gives holds less than \eqn{10^{-6}}{1e-6}, with the zero start and
\eqn{c_0 = 0}{c0 = 0}, the quantile is sought on \eqn{\log F}{log F} or \eqn{\log(1 - F)}{log(1 - F)}, which
the tail path resolves, and converges with that tail mass to \eqn{10^{-9}}{1e-9} relative where the tail
values are not flagged (cases DK, DU, DT and DG down to \eqn{10^{-300}}{1e-300} in either tail). A plain lower-tail \code{p} close to 1 is
taken as it is, its upper tail \eqn{1 - p} resolved only to about \eqn{10^{-16}}{1e-16}. A quantile that has not converged, or whose distribution function does
not resolve \code{p}, is \code{NaN}, with a warning naming its probability.
}
\value{
A numeric vector of densities (\code{dadf}), probabilities (\code{padf}) or quantiles (\code{qadf}).
Engine failures, such as parameters outside the checked range, are errors with the engine's message.
}
\seealso{\code{\link{adf_pvalue}}, \code{\link{adf_critical}}, \code{\link{adf_power}},
  \code{\link{urq_moments}}, \code{\link{power_envelope}}}
\examples{
## the 5\% critical value of the test with an intercept, and its probability
q <- qadf(0.05, "DU")
q
padf(q, "DU")

## the density near the unit root and further away
x <- seq(-4, 1, by = 1)
rbind(unit_root = dadf(x, "DU"), c_minus_10 = dadf(x, "DU", c = -10))

## recycling: one point, several local alternatives
padf(-2.86, "DU", c = c(0, -5, -10, -20))

## a stationary start, and the statistic for the hypothesis c0 = -5
padf(-3, "SU", c = -5)
padf(-1, "DK", c = -5, c0 = -5)
}
\keyword{distribution}
