# The augmented Dickey-Fuller test of a series, with the exact asymptotic p-value and critical values of
# its limit law. The regression of dy_t on the deterministic terms, y_{t-1} and k lagged differences is
# fitted by least squares; the statistic is the t-ratio of y_{t-1} for the hypothesis rho = 1 + c0/T,
# whose limit is S = (A - c0 B)/sqrt(B) of the case. The lag order is fixed or chosen by AIC or BIC over
# min.lags..max.lags on the common sample that the largest order leaves (so that the criteria compare fits of
# the same observations), and the chosen regression is fitted on that sample too. The GLS cases (DF-GLS)
# detrend the series first by the quasi-differences 1 - (1 + cbar/T)L with cbar = -7 (constant: GLS
# demeaning, whose limit is that of case DK) or -13.5 (trend: case DG), then run the regression without
# deterministic terms.

adf_test_cases <- c("DK", "DU", "DT", "DG")

adf_test <- function(y, case = "DU", lags = "BIC", max.lags = NULL, min.lags = 0, c0 = 0) {
  if (inherits(y, "ur.df") || inherits(y, "ur.ers"))
    return(test_from_urca(y, if (missing(case)) NULL else case, c0))
  dname <- deparse1(substitute(y))
  cs <- arg_case(case, adf_test_cases)
  c0 <- arg_number(c0, "c0", finite = TRUE)
  if (!is.numeric(y) || NCOL(y) != 1L) stop("y must be a numeric vector (one series)", call. = FALSE)
  y <- as.vector(y)
  # leading and trailing NA (series that start late) are dropped; a gap inside is refused
  obs <- which(!is.na(y))
  if (!length(obs)) stop("y has no observations", call. = FALSE)
  y <- y[min(obs):max(obs)]
  if (anyNA(y)) stop("y has missing values inside the series", call. = FALSE)
  if (any(!is.finite(y))) stop("y must be finite", call. = FALSE)
  n <- length(y)
  sel <- if (is.character(lags) && length(lags) == 1L) toupper(lags) else NA
  if (is.na(sel)) {
    k <- arg_whole(lags, "lags")
    if (k < 0L) stop('lags must be "AIC", "BIC" or a whole number of at least 0', call. = FALSE)
    K <- k
  } else {
    if (!sel %in% c("AIC", "BIC")) stop('lags must be "AIC", "BIC" or a whole number of at least 0', call. = FALSE)
    # Schwert's rule, 12 (T/100)^(1/4), unless given
    K <- if (is.null(max.lags)) floor(12 * (n / 100)^0.25) else arg_whole(max.lags, "max.lags")
    k0 <- arg_whole(min.lags, "min.lags")
    if (K < 0L) stop("max.lags must be a whole number of at least 0", call. = FALSE)
    if (k0 < 0L || k0 > K)
      stop(sprintf("min.lags must be a whole number from 0 to max.lags = %d", K), call. = FALSE)
  }
  gls <- cs$gls
  terms <- if (gls) 0L else cs$model - 1L
  if (n - K - 1L < terms + K + 1L + 2L)
    stop(sprintf("y is too short (%d observations) for %d lags", n, K), call. = FALSE)
  cbar <- NULL
  if (gls) {
    cbar <- if (cs$case == "DK") -7 else -13.5
    y <- gls_detrend(y, cbar, trend = cs$case == "DG")
  }
  X <- adf_design(y, K, terms)
  if (is.na(sel)) {
    fit <- adf_fit(X, k)
  } else {
    fits <- lapply(k0:K, function(j) adf_fit(X, j))
    ic <- vapply(fits, `[[`, 0, sel)
    k <- k0 + which.min(ic) - 1L
    fit <- fits[[k - k0 + 1L]]
  }
  # t-ratio of rho = 1 + c0/T, T the observations of the regression
  stat <- (fit$coef - c0 / fit$nobs) / fit$se
  law <- cs$case
  make_test(stat, k, law, c0, dname, fit$nobs, gls, cbar,
            if (is.na(sel)) "fixed" else sprintf("%s over %d..%d", sel, k0, K))
}

# y after removing an intercept (and a trend) estimated from the quasi-differenced series.
gls_detrend <- function(y, cbar, trend) {
  n <- length(y)
  a <- 1 + cbar / n
  z <- if (trend) cbind(1, seq_len(n)) else matrix(1, n, 1L)
  qd <- function(v) c(v[1L], v[-1L] - a * v[-n])
  za <- apply(z, 2L, qd)
  beta <- qr.coef(qr(za), qd(y))
  y - as.vector(z %*% beta)
}

# The columns of the ADF regression on the common sample t = K + 2..n: dy_t, then the deterministic
# terms (none, an intercept, intercept and trend), y_{t-1}, and dy_{t-1}..dy_{t-K}.
adf_design <- function(y, K, terms) {
  n <- length(y)
  dy <- diff(y)
  t <- (K + 2L):n
  lagged <- vapply(seq_len(K), function(j) dy[t - 1L - j], numeric(length(t)))
  det <- cbind(if (terms >= 1L) rep(1, length(t)), if (terms >= 2L) t)
  list(dy = dy[t - 1L], det = det, ylag = y[t - 1L], lagged = matrix(lagged, nrow = length(t)))
}

# The regression with the first k lagged differences: the coefficient of y_{t-1}, its standard error,
# and the criteria n log(RSS/n) + penalty (the constant terms of the likelihood are the same for every k).
adf_fit <- function(X, k) {
  M <- cbind(X$ylag, X$det, X$lagged[, seq_len(k), drop = FALSE])
  fit <- stats::lm.fit(M, X$dy)
  n <- length(X$dy)
  p <- ncol(M)
  rss <- sum(fit$residuals^2)
  s2 <- rss / (n - p)
  R <- qr.R(fit$qr)
  se <- sqrt(s2 * chol2inv(R)[1L, 1L])
  list(coef = fit$coefficients[[1L]], se = se, nobs = n,
       AIC = n * log(rss / n) + 2 * p, BIC = n * log(rss / n) + p * log(n))
}

# The htest of an observed statistic of case `law`.
make_test <- function(stat, lag, law, c0, dname, nobs, gls, cbar, selection, pt = FALSE) {
  probs <- c(0.01, 0.05, 0.10)
  if (pt) {
    p <- ppt(stat, law, c = c0)
    crit <- qpt(probs, law, c = c0)
  } else {
    p <- padf(stat, law, c = c0, c0 = c0)
    crit <- qadf(probs, law, c = c0, c0 = c0)
  }
  names(crit) <- paste0(100 * probs, "%")
  row <- case_table[case_table$case == law, ]
  test <- if (pt) "Point-optimal P_T test" else if (gls) "DF-GLS test" else "Augmented Dickey-Fuller test"
  terms <- if (gls) c(DK = "GLS demeaning", DG = "GLS detrending")[[law]] else row$terms
  method <- sprintf("%s, case %s (%s%s), c0 = %s: exact asymptotic p-value", test, law, terms,
                    if (!is.null(cbar)) sprintf(", cbar = %g", cbar) else "", format(c0))
  structure(list(
    statistic = stats::setNames(stat, if (pt) "P_T" else if (gls) "DF-GLS tau" else "Dickey-Fuller tau"),
    parameter = if (!is.null(lag)) c("lag order" = lag),
    p.value = p, null.value = c(c = c0), alternative = "less", method = method, data.name = dname,
    critical = crit, case = law, c0 = c0, nobs = nobs, lag.selection = selection),
    class = c("urq_test", "htest"))
}

print.urq_test <- function(x, digits = getOption("digits"), ...) {
  NextMethod()
  cat("exact asymptotic critical values:\n")
  print(signif(x$critical, max(4L, digits - 3L)))
  cat("\n")
  invisible(x)
}

# The test that a urca object carries, with the exact p-value of its own statistic.
test_from_urca <- function(obj, case, c0) {
  s <- observed_stat(obj, case, "adf_test")
  c0 <- arg_number(c0, "c0", finite = TRUE)
  if (inherits(obj, "ur.df")) {
    # the lag order used: the lagged differences in the regression (the slot lags holds the largest order
    # of a search)
    lag <- sum(grepl("^z\\.diff\\.lag", rownames(obj@testreg$coefficients)))
    make_test(unname(s$stat), lag, s$case, c0, "ur.df object", NA_integer_, FALSE, NULL, "from ur.df")
  } else {
    cbar <- if (s$case == "DK") -7 else -13.5
    make_test(unname(s$stat), obj@lag, s$case, c0, "ur.ers object", NA_integer_, TRUE, cbar,
              "from ur.ers", pt = s$law == "pt")
  }
}
