# Dickey-Fuller t-statistics of discrete series: R replications of y_t = rho y_{t-1} + e_t, t = 1..T,
# e_t ~ N(0, 1), rho = 1 + c/T, from y_0 = 0 (cases D*) or y_0 ~ N(0, 1/(1 - rho^2)) (cases S*). The
# statistic is the t-ratio of rho - 1 in the regression of the differences on y_{t-1} and the
# deterministic terms of the case (none, intercept, intercept and trend); in case DG the series is first
# GLS-detrended with cbar = -13.5 (intercept and trend estimated from the quasi-differences), and the
# regression has no deterministic terms. As T grows the statistic converges to S of the same case at c.
simulate_df_stats <- function(case, c, T, R) {
  rho <- 1 + c / T
  y <- apply(matrix(stats::rnorm(T * R), T, R), 2, function(e) stats::filter(e, rho, method = "recursive"))
  y0 <- rep(0, R)
  if (substr(case, 1, 1) == "S") {
    y0 <- stats::rnorm(R, sd = sqrt(1 / (1 - rho^2)))
    y <- y + outer(rho^(1:T), y0)
  }
  trend <- cbind(1, seq_len(T))
  if (case == "DG") {
    a <- 1 - 13.5 / T
    beta <- qr.solve(rbind(trend[1, ], trend[-1, ] - a * trend[-T, ]),
                     rbind(y[1, ], y[-1, , drop = FALSE] - a * y[-T, , drop = FALSE]))
    y0 <- -beta[1, ]              # the detrended start: y_0 - (1, 0) beta with y_0 = 0
    y <- y - trend %*% beta
  }
  lag <- rbind(y0, y[-T, , drop = FALSE])
  dy <- y - lag
  z <- switch(case, DU = , SU = trend[, 1, drop = FALSE], DT = , ST = trend, NULL)
  if (!is.null(z)) {
    qz <- qr(z)
    dy <- qr.resid(qz, dy)
    lag <- qr.resid(qz, lag)
  }
  sxx <- colSums(lag^2)
  b <- colSums(lag * dy) / sxx
  k <- if (is.null(z)) 0 else ncol(z)
  s2 <- colSums((dy - sweep(lag, 2, b, "*"))^2) / (T - k - 1)
  b / sqrt(s2 / sxx)
}

# A data set of urca (Suggests), loaded into a local environment.
urca_data <- function(name) {
  e <- new.env()
  utils::data(list = name, package = "urca", envir = e)
  e[[name]]
}
