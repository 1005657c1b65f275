# What an applied user meets first: case names of other software, argument messages in the user's words,
# parameters recycled with one NA (not an error) for the element the engine refuses, the old argument
# names still working with a warning, and tests of urca accepted as they are.

# Runs expr, returning its value (or the error) and the warnings it raised.
observe <- function(expr) {
  warnings <- character(0)
  value <- withCallingHandlers(tryCatch(expr, error = function(e) e),
                               warning = function(w) {
                                 warnings[[length(warnings) + 1L]] <<- conditionMessage(w)
                                 invokeRestart("muffleWarning")
                               })
  list(value = value, warnings = warnings)
}

test_that("each reported fault is mended", {
  dk5 <- padf(-2, "DU", c = -5)
  rows <- list(
    # expression; the error it must raise (NA: none); the warning it must raise (NA: none); a check
    list(quote(adf_pvalue("a", "DU")), "stat must be a numeric vector", NA, NULL),
    list(quote(adf_power(-Inf, "DU")), NA, NA, function(v) identical(v, 1)),
    list(quote(adf_pvalue(-3, "DU", c = -5)), "give the hypothesis as c0", NA, NULL),
    list(quote(adf_critical("DU")), NA, NA, function(v) identical(v, adf_critical(case = "DU"))),
    list(quote(adf_critical(case = "DU", c = c(0, -5))), NA, NA,
         function(v) identical(dim(v), c(2L, 3L)) && isTRUE(all.equal(v[2, ], qadf(c(0.01, 0.05, 0.1), "DU", c = -5),
                                                                   check.attributes = FALSE))),
    list(quote(ppt(3, c = c(0, -5))), NA, NA, function(v) identical(v, c(ppt(3), ppt(3, c = -5)))),
    list(quote(plincomb(0, a = -3.5, c = c(0, -5))), NA, NA,
         function(v) identical(v, c(plincomb(0, a = -3.5), plincomb(0, a = -3.5, c = -5)))),
    list(quote(adf_power(c(-5, -600), "DU")), NA, "adf_power: NA at 1 point: c must be at least -550",
         function(v) identical(v, c(adf_power(-5, "DU"), NA))),
    list(quote(padf(-2, "DU", c = c(-5, -600))), NA, "(case = DU, c = -600, c0 = 0, g0 = 0)",
         function(v) identical(v, c(dk5, NA))),
    list(quote(adf_ci_c(numeric(0), "DT")), NA, NA, function(v) is.data.frame(v) && nrow(v) == 0L),
    list(quote(urq_moments(2, 1, 400)), NA, "c must be at most 350",
         function(v) all(is.na(v$moments))),
    list(quote(plincomb(0, a = -3, case = 4, cbar = 1e300)), "cbar must be a single negative number", NA, NULL),
    list(quote(.Call(urquel:::urq_r_threads, 100000L)), NA, NA,
         function(v) v <= 4L * parallel::detectCores()),
    list(quote(adf_pvalue(-3, "DU", c0 = c(0, -600))), NA, "c0 must be at least -550",
         function(v) identical(v[1], adf_pvalue(-3, "DU"))))
  old <- urq_threads()
  on.exit(urq_threads(old))
  for (r in rows) {
    o <- observe(eval(r[[1]]))
    what <- deparse(r[[1]])
    if (is.na(r[[2]])) {
      expect_false(inherits(o$value, "error"), info = what)
      if (!is.null(r[[4]]) && !inherits(o$value, "error")) expect_true(r[[4]](o$value), info = what)
    } else {
      expect_s3_class(o$value, "error")
      expect_match(conditionMessage(o$value), r[[2]], fixed = TRUE, info = what)
    }
    if (is.na(r[[3]])) expect_length(o$warnings, 0L) else {
      expect_length(o$warnings, 1L)
      expect_match(o$warnings[1], r[[3]], fixed = TRUE, info = what)
    }
  }
})

test_that("the case names of other software and the GLS names give their cases", {
  x <- c(-2.5, -0.5)
  aliases <- list(c("none", "nc", "n", "NONE", "gls-constant", "gls_c"), "DK",
                  c("drift", "c", "C"), "DU", c("trend", "ct", "Trend"), "DT",
                  c("gls-trend", "gls-ct", "GLS_trend"), "DG")
  for (k in seq(1, length(aliases), 2)) for (a in aliases[[k]])
    expect_identical(padf(x, a), padf(x, aliases[[k + 1]]), label = a)
  # the case is recycled with the points and parameters like any argument
  expect_identical(padf(-2, c("DU", "trend"), c = c(0, -5)), c(padf(-2, "DU"), padf(-2, "DT", c = -5)))
  expect_identical(qadf(0.05, c("nc", "c", "ct")), c(qadf(0.05, "DK"), qadf(0.05, "DU"), qadf(0.05, "DT")))
  expect_identical(adf_table(c("drift", "DU"), probs = 0.05)$case, "DU")
  expect_error(padf(-2, "ctt"), "a quadratic trend has no law here", fixed = TRUE)
  expect_error(padfmax(-2, "none"), 'case must be one of "DU", "DT", "SU", "ST" (or "drift", "c", "trend", "ct")',
               fixed = TRUE)
})

test_that("the old argument names still work, with a warning", {
  rows <- list(
    list(quote(urq_moments(2, model = "DU", c = -1)), quote(urq_moments(2, case = "DU", c = -1)), "`model`"),
    list(quote(plincomb(0, a = -3.5, model = 1)), quote(plincomb(0, a = -3.5, case = 1)), "`model`"),
    list(quote(power_envelope(-7, model = 4)), quote(power_envelope(-7, case = 4)), "`model`"),
    list(quote(power_envelope(cbar = -7)), quote(power_envelope(c = -7)), "`cbar`"),
    list(quote(adf_power(cbar = -7, "DU")), quote(adf_power(c = -7, "DU")), "`cbar`"),
    list(quote(adf_table(cases = "DU", probs = 0.05)), quote(adf_table(case = "DU", probs = 0.05)), "`cases`"),
    list(quote(pt_table(cases = "DK", probs = 0.05)), quote(pt_table(case = "DK", probs = 0.05)), "`cases`"))
  for (r in rows) {
    expect_warning(v <- eval(r[[1]]), paste("argument", r[[3]], "is deprecated"), fixed = TRUE)
    expect_identical(v, eval(r[[2]]), label = deparse(r[[1]]))
  }
})

test_that("adf_test runs the regression, chooses the lag and gives the exact law's p-value", {
  # A random walk of 200 steps with drift: the regression and the law it is referred to.
  set.seed(7)
  y <- cumsum(0.1 + rnorm(200))
  t <- adf_test(y, "trend", lags = 2)
  expect_s3_class(t, "htest")
  # the t-ratio of y_{t-1} by lm on the same sample
  d <- data.frame(dy = diff(y)[3:199], ylag = y[3:199], tt = 4:200, l1 = diff(y)[2:198], l2 = diff(y)[1:197])
  ref <- summary(lm(dy ~ ylag + tt + l1 + l2, d))$coefficients["ylag", "t value"]
  expect_equal(unname(t$statistic), ref, tolerance = 1e-10)
  expect_identical(unname(t$parameter), 2L)
  expect_identical(t$p.value, padf(unname(t$statistic), "DT"))
  expect_identical(unname(t$critical), qadf(c(0.01, 0.05, 0.1), "DT"))
  expect_match(t$method, "case DT (intercept and trend), c0 = 0", fixed = TRUE)
  expect_identical(unname(adf_pvalue(t)), t$p.value)
  # c0 shifts the hypothesis to rho = 1 + c0/T and the law to that of c = c0
  t5 <- adf_test(y, "DT", lags = 2, c0 = -5)
  expect_equal(unname(t5$statistic), ref + 5 / 197 / (ref^-1 * (coef(lm(dy ~ ylag + tt + l1 + l2, d))[["ylag"]])),
               tolerance = 1e-10)
  expect_identical(t5$p.value, padf(unname(t5$statistic), "DT", c = -5, c0 = -5))
  # BIC over 0..4 on the common sample picks the order whose criterion is smallest
  b <- adf_test(y, "DU", lags = "BIC", max.lags = 4)
  ic <- sapply(0:4, function(k) {
    X <- embed(diff(y), 5)
    m <- cbind(y[5:199], 1, X[, 1 + seq_len(k), drop = FALSE])
    r <- lm.fit(m, X[, 1])$residuals
    nrow(X) * log(sum(r^2) / nrow(X)) + ncol(m) * log(nrow(X))
  })
  expect_identical(unname(b$parameter), which.min(ic) - 1L)
  expect_output(print(b), "exact asymptotic critical values")
  bad <- list(
    list(quote(adf_test(letters)), "y must be a numeric vector"),
    list(quote(adf_test(c(1, NA, 3, 4))), "y has missing values inside the series"),
    list(quote(adf_test(y, lags = "HQ")), 'lags must be "AIC", "BIC" or a whole number'),
    list(quote(adf_test(y, lags = "AIC", max.lags = 3, min.lags = 4)), "min.lags must be a whole number from 0"),
    list(quote(adf_test(1:8, lags = 4)), "y is too short"),
    list(quote(adf_test(y, "SU")), 'case must be one of "DK", "DU", "DT", "DG"'))
  for (b in bad) expect_error(eval(b[[1]]), b[[2]], fixed = TRUE)
})

test_that("DF-GLS detrends by quasi-differences and refers to the DK and DG laws", {
  set.seed(3)
  y <- cumsum(rnorm(150)) + 0.05 * (1:150)
  g <- adf_test(y, "gls-trend", lags = 1)
  # detrending by hand: a = 1 - 13.5/T
  n <- 150
  a <- 1 - 13.5 / n
  z <- cbind(1, 1:n)
  qd <- function(v) rbind(v[1, , drop = FALSE], v[-1, , drop = FALSE] - a * v[-n, , drop = FALSE])
  beta <- qr.coef(qr(qd(z)), qd(matrix(y)))
  yd <- as.vector(y - z %*% beta)
  d <- data.frame(dy = diff(yd)[2:149], ylag = yd[2:149], l1 = diff(yd)[1:148])
  ref <- summary(lm(dy ~ 0 + ylag + l1, d))$coefficients["ylag", "t value"]
  expect_equal(unname(g$statistic), ref, tolerance = 1e-10)
  expect_identical(g$p.value, padf(unname(g$statistic), "DG"))
  expect_match(g$method, "DF-GLS test, case DG (GLS detrending, cbar = -13.5)", fixed = TRUE)
  expect_identical(adf_test(y, "gls-constant", lags = 1)$case, "DK")
})

test_that("urca's tests are read as they are: the tau statistic and its type; phi is refused", {
  skip_if_not_installed("urca")
  y <- log(stats::na.omit(urca_data("nporg")$gnp.r))
  u <- urca::ur.df(y, type = "trend", lags = 2)
  tau <- u@teststat[, "tau3"]
  expect_identical(adf_pvalue(u), c(tau3 = padf(unname(tau), "DT")))
  expect_identical(adf_pvalue(u@teststat[, "tau3", drop = FALSE]), c(tau3 = padf(unname(tau), "DT")))
  expect_error(adf_pvalue(u@teststat, "DT"), "stat holds phi2, phi3, F-type statistics", fixed = TRUE)
  expect_error(adf_pvalue(u, "DU"), 'contradicts the ur.df test of type "trend", whose case is DT', fixed = TRUE)
  t <- adf_test(u)
  expect_identical(t$p.value, padf(unname(tau), "DT"))
  expect_identical(unname(t$parameter), 2L)
  e <- urca::ur.ers(y, type = "DF-GLS", model = "trend", lag.max = 2)
  expect_identical(adf_pvalue(e), c("DF-GLS" = padf(e@teststat, "DG")))
  expect_equal(unname(adf_test(y, "gls-trend", lags = 2)$statistic), e@teststat, tolerance = 1e-10)
  p <- urca::ur.ers(y, type = "P-test", model = "constant", lag.max = 2)
  expect_identical(adf_test(p)$p.value, ppt(p@teststat, "DK"))
})

test_that("the Nelson-Plosser workflow: urca's statistic and lag, and p-values on the response surface", {
  skip_if_not_installed("urca")
  # MacKinnon (2010), Table 2, asymptotic (N = 1) tau response surfaces: the asymptotic quantiles
  # q(p) = beta_inf(p) at 1 %, 5 % and 10 %. The surface's p-value of a statistic between them is the
  # inverse normal of p interpolated (quadratic) in tau through the three points; for tau from 0.3 below
  # the 1 % value to 0.1 above the 10 % value that interpolation itself is within 6e-5 of the exact law
  # (measured on a grid of 60 points through the exact quantiles), and the surface's quantiles lie within 1.3e-4 of the exact ones
  # (density below 0.5 there), so the exact p-value must be within 2e-4 of the surface's.
  surface <- rbind(DU = c(-3.43035, -2.86154, -2.56677), DT = c(-3.95877, -3.41049, -3.12705))
  np <- urca_data("nporg")
  # series whose statistic falls in the surface's window (the p-value check) and two beyond it (cpi, sp)
  rows <- list(list("gnp.r", "trend", "DT"), list("ip", "trend", "DT"), list("emp", "trend", "DT"),
               list("ur", "drift", "DU"), list("ur", "trend", "DT"), list("cpi", "drift", "DU"),
               list("sp", "trend", "DT"))
  checked <- 0L
  for (r in rows) {
    y <- stats::na.omit(np[[r[[1]]]])
    y <- if (r[[1]] == "ur") y else log(y)
    u <- urca::ur.df(y, type = r[[2]], lags = 4, selectlags = "BIC")
    t <- adf_test(y, r[[2]], lags = "BIC", max.lags = 4, min.lags = 1)
    lag <- sum(grepl("^z\\.diff\\.lag", rownames(u@testreg$coefficients)))
    expect_equal(unname(t$statistic), unname(u@teststat[1, 1]), tolerance = 1e-10, info = r[[1]])
    expect_identical(unname(t$parameter), lag, info = r[[1]])
    s <- unname(t$statistic)
    z <- stats::qnorm(c(0.01, 0.05, 0.10))
    if (s > surface[r[[3]], 1] - 0.3 && s < surface[r[[3]], 3] + 0.1) {
      fit <- stats::lm(z ~ poly(surface[r[[3]], ], 2, raw = TRUE))
      zs <- sum(stats::coef(fit) * s^(0:2))
      expect_lt(abs(t$p.value - stats::pnorm(zs)), 2e-4, label = paste(r[[1]], r[[2]]))
      checked <- checked + 1L
    }
  }
  expect_gte(checked, 4L)
})
