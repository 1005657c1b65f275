\name{urq_moments}
\alias{urq_moments}
\title{Moments of the local-to-unity Dickey-Fuller t-statistic}
\description{
The first \code{p} moments \eqn{E[S^k]}{E[S^k]}, \eqn{k = 1, \dots, p}{k = 1, ..., p}, of the statistic
\eqn{S = (A - c_0 B)/\sqrt{B}}{S = (A - c0 B)/sqrt(B)}, where \eqn{A = \int J_m\,dJ}{A = int J_m dJ} and
\eqn{B = \int J_m^2}{B = int J_m^2} for the Ornstein-Uhlenbeck process \eqn{dJ = cJ\,dr + dW}{dJ = c J dr + dW}
on [0, 1] and its residual \eqn{J_m}{J_m} after the deterministic terms of the model. \eqn{S}{S} is the limit of
the Dickey-Fuller t-ratio for the hypothesis \eqn{c = c_0}{c = c0} when the true local-to-unity parameter
is \eqn{c}{c}.
}
\usage{
urq_moments(p, case, c, c0 = 0, g0 = 0, stat = FALSE, model = NULL)
}
\arguments{
  \item{p}{the number of moments, a whole number from 1 to 63 (the engine does not carry higher orders).}
  \item{case}{the case, by name or model number: \code{"DK"} (1) no deterministic terms, \code{"DU"}
    (2) an intercept, \code{"DT"} (3) an intercept and a trend, each with the fixed start
    \code{g0}, or \code{"SK"}, \code{"SU"}, \code{"ST"}, the same models with a stationary start. The
    GLS-detrended case DG (model 4) has no moments here. See \sQuote{Cases}.}
  \item{model}{the former name of \code{case}, accepted with a deprecation warning.}
  \item{c}{the local-to-unity parameter of the process, from \eqn{-550}{-550} to 350. The case,
    \code{c}, \code{c0} and \code{g0} are recycled; with more than one row the moments and errors are
    matrices, one row per setting, and a setting the engine refuses is \code{NA} with a warning.}
  \item{c0}{the hypothesised parameter inside the statistic.}
  \item{g0}{the fixed start \eqn{J(0)}{J(0)}; 0 is the zero start.}
  \item{stat}{\code{TRUE} for a stationary start with a model number (a case name gives the start
    itself) \eqn{J(0) \sim N(0, -1/(2c))}{J(0) ~ N(0, -1/(2c))}, which
    needs \eqn{c \le -10^{-4}}{c <= -1e-4} and \code{g0 = 0}.}
}
\section{Cases}{
A case names the deterministic terms removed from the process and its start. The first letter is the
start: \code{D} a fixed start \eqn{J(0) = g_0}{J(0) = g0} (the zero start when
\eqn{g_0 = 0}{g0 = 0}), \code{S} a stationary start \eqn{J(0) \sim N(0, -1/(2c))}{J(0) ~ N(0, -1/(2c))}.
The second is the model: \code{K} no deterministic terms (model 1), \code{U} an intercept (model 2),
\code{T} an intercept and a linear trend (model 3), \code{G} a GLS-detrended linear trend (model 4).
}
\details{
The moments come from \eqn{E[S^k] = \Gamma(k/2)^{-1} \int_0^\infty t^{k/2-1} E[X^k e^{-tB}]\,dt}{E[S^k]
= (1/Gamma(k/2)) int t^(k/2-1) E[X^k exp(-tB)] dt}, \eqn{X = A - c_0 B}{X = A - c0 B}, with the Taylor
coefficients of the closed-form joint Laplace transform taken by Cauchy's formula on circles free of its
zeros and the integral over \eqn{t}{t} by the trapezoid rule in \eqn{\log t}{log t}. The error estimate of each
moment is the change from halving that rule's step.
}
\value{A list with components \code{moments}, the vector of \eqn{E[S^k]}{E[S^k]}, and \code{errors}, their error
estimates.}
\examples{
m <- urq_moments(2, case = 2, c = 0)
m$moments[1]                      # mean of the t-ratio with an intercept under a unit root
m$moments[2] - m$moments[1]^2     # its variance
urq_moments(2, case = "SK", c = -5)$moments
}
