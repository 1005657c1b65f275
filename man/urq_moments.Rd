\name{urq_moments}
\alias{urq_moments}
\title{Moments of the local-to-unity Dickey-Fuller t-statistic}
\description{
The first \code{p} moments \eqn{E[S^k]}, \eqn{k = 1, \dots, p}, of the statistic
\eqn{S = (A - c_0 B)/\sqrt{B}}{S = (A - c0 B)/sqrt(B)}, where \eqn{A = \int J_m\,dJ}{A = int J_m dJ} and
\eqn{B = \int J_m^2}{B = int J_m^2} for the Ornstein-Uhlenbeck process \eqn{dJ = cJ\,dr + dW}{dJ = c J dr + dW}
on [0, 1] and its residual \eqn{J_m} after the deterministic terms of the model. \eqn{S} is the limit of
the Dickey-Fuller t-ratio for the hypothesis \eqn{c = c_0}{c = c0} when the true local-to-unity parameter
is \eqn{c}.
}
\usage{
urq_moments(p, model, c, c0 = 0, g0 = 0, stat = FALSE)
}
\arguments{
  \item{p}{the number of moments, a positive whole number (moments of order 64 and above are \code{NaN}).}
  \item{model}{the deterministic terms: 1 none, 2 intercept, 3 intercept and trend (the GLS-detrended
    model 4 has no moments here).}
  \item{c}{the local-to-unity parameter of the process, at least \eqn{-550}.}
  \item{c0}{the hypothesised parameter inside the statistic.}
  \item{g0}{the fixed start \eqn{J(0)}; 0 is the zero start.}
  \item{stat}{\code{TRUE} for a stationary start \eqn{J(0) \sim N(0, -1/(2c))}{J(0) ~ N(0, -1/(2c))}, which
    needs \eqn{c \le -10^{-4}}{c <= -1e-4} and \code{g0 = 0}.}
}
\details{
The moments come from \eqn{E[S^k] = \Gamma(k/2)^{-1} \int_0^\infty t^{k/2-1} E[X^k e^{-tB}]\,dt}{E[S^k]
= (1/Gamma(k/2)) int t^(k/2-1) E[X^k exp(-tB)] dt}, \eqn{X = A - c_0 B}{X = A - c0 B}, with the Taylor
coefficients of the closed-form joint Laplace transform taken by Cauchy's formula on circles free of its
zeros and the integral over \eqn{t} by the trapezoid rule in \eqn{\log t}{log t}. The error estimate of each
moment is the change from halving that rule's step.
}
\value{A list with components \code{moments}, the vector of \eqn{E[S^k]}, and \code{errors}, their error
estimates.}
\examples{
m <- urq_moments(2, model = 2, c = 0)
m$moments[1]                      # mean of the t-ratio with an intercept under a unit root
m$moments[2] - m$moments[1]^2     # its variance
urq_moments(2, model = 1, c = -5, stat = TRUE)$moments
}
