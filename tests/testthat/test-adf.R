# dadf, padf and qadf: the engine's values through the user functions, the identities that tie the
# density, the distribution function and the quantiles together, exact critical values against the
# published tables, and the conventions of R's distributions (NA, infinities, shapes, recycling, tails).
dist_routine <- function(kind, x, model, c = 0, c0 = 0, g0 = 0, stat = 0L, method = 0L, verified = 0L,
                         exact = 0L)
  .Call(urquel:::urq_r_dist, kind, x, model, c, c0, g0, stat, method, verified, exact)
icdf_routine <- function(p, model, c = 0, c0 = 0, g0 = 0, stat = 0L, method = 0L, tol = 0, verified = 0L)
  .Call(urquel:::urq_r_icdf, p, model, c, c0, g0, stat, method, tol, verified)

test_that("the user functions give the routine's values bit for bit", {
  x <- c(-3.1, -1.2, 0.4)
  # case, model, stat, c, c0, g0, method, verified
  cases <- list(
    list("DK", 1L, 0L, -5, 0, 0, "auto", FALSE),
    list("DU", 2L, 0L, -2, -1, 0, "auto", FALSE),
    list("DT", 3L, 0L, -2, 0, 1, "contour", FALSE),
    list("ST", 3L, 1L, -8, 0, 0, "auto", FALSE),
    list("DK", 1L, 0L, -20, -2, 0, "double", TRUE),
    list("DG", 4L, 0L, -3, 0, 0, "single", FALSE))
  for (k in cases) {
    code <- match(k[[7]], c("auto", "single", "double", "contour")) - 1L
    for (kind in 1:2) {
      r <- dist_routine(kind, x, k[[2]], k[[4]], k[[5]], k[[6]], k[[3]], code, as.integer(k[[8]]))
      f <- if (kind == 1L) dadf else padf
      expect_identical(f(x, k[[1]], c = k[[4]], c0 = k[[5]], g0 = k[[6]], method = k[[7]],
                         verified = k[[8]]), r[[1]], label = paste(k[[1]], kind))
    }
  }
  q <- icdf_routine(c(0.05, 0.5), 2L, c = -3)
  expect_identical(qadf(c(0.05, 0.5), "DU", c = -3), q[[1]])
  expect_identical(q[[4]], c(TRUE, TRUE))
  expect_true(all(q[[3]] <= 60L))
})

test_that("the routines return their lists and refuse arguments in reading order", {
  r <- dist_routine(2L, c(-1, 1), 1L)
  expect_identical(lengths(r), c(2L, 1L, 1L))
  expect_identical(r[[2]], 0L)
  expect_identical(r[[3]], "")
  q <- icdf_routine(0.5, 1L)
  expect_identical(vapply(q, typeof, ""), c("double", "double", "integer", "logical", "character"))
  bad_dist <- list(
    list(list(2L, 1L, 1L), "x must be a double vector"),
    list(list(2, -1, 1L), "kind must be a single integer"),
    list(list(2L, -1, 1), "model must be a single integer"),
    list(list(2L, -1, 1L, stat = NA_integer_), "stat must be a single integer"),
    list(list(2L, -1, 1L, method = 0), "method must be a single integer"),
    list(list(2L, -1, 1L, verified = TRUE), "verified must be a single integer"),
    list(list(2L, -1, 1L, c = 0L), "c must be a single number"),
    list(list(2L, -1, 1L, c0 = c(0, 0)), "c0 must be a single number"),
    list(list(2L, -1, 1L, g0 = NULL), "g0 must be a single number"),
    list(list(6L, -1, 1L), "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5"),
    list(list(2L, -1, 1L, c = NA_real_), "c must be a finite real scalar"),
    list(list(2L, -1, 1L, method = 3L), "method 3 (the contour integral) applies to a fixed start"))
  for (b in bad_dist) expect_error(do.call(dist_routine, b[[1]]), b[[2]], fixed = TRUE)
  bad_icdf <- list(
    list(list(1L, 1L), "p must be a double vector"),
    list(list(0.5, 1L, stat = 1), "stat must be a single integer"),
    list(list(0.5, 1L, tol = 1L), "tol must be a single number"),
    list(list(c(0.5, 1), 1L), "p must lie in (0, 1)"),
    list(list(0.5, 5L), "model must be 1, 2, 3 or 4"))
  for (b in bad_icdf) expect_error(do.call(icdf_routine, b[[1]]), b[[2]], fixed = TRUE)
  info <- getDLLRegisteredRoutines("urquel")$.Call
  expect_identical(info$urq_r_dist$numParameters, 10L)
  expect_identical(info$urq_r_icdf$numParameters, 9L)
  expect_identical(names(info)[1:2], c("urq_r_dist", "urq_r_icdf"))
  expect_identical(info$urq_r_icdf_tail$numParameters, 11L)
  tail_routine <- function(p, upper, logp) .Call(urquel:::urq_r_icdf_tail, p, upper, logp, 1L, 0, 0, 0, 0L,
                                                 0L, 0, 0L)
  expect_error(tail_routine(0.5, 1, 0L), "upper must be a single integer", fixed = TRUE)
  expect_error(tail_routine(0.5, 1L, NA_integer_), "logp must be a single integer", fixed = TRUE)
  expect_error(tail_routine(0.5, 1L, 1L), "log p must lie in (-inf, 0)", fixed = TRUE)
  expect_identical(tail_routine(c(0.05, 0.5), 0L, 0L), icdf_routine(c(0.05, 0.5), 1L))
})

test_that("density, distribution function and quantiles agree with one another", {
  # Quantile and distribution function invert each other: the iteration stops on steps below 1e-10 and
  # the distribution function is accurate to about 1e-10, so 1e-9 bounds the round trip.
  p <- c(0.01, 0.3, 0.9)
  for (k in list(list("DK", 0, 0), list("SU", -4, 0), list("DT", 0, -2))) {
    q <- qadf(p, k[[1]], c = k[[2]], c0 = k[[3]])
    expect_lt(max(abs(padf(q, k[[1]], c = k[[2]], c0 = k[[3]]) - p)), 1e-9, label = k[[1]])
  }
  # Five-point central difference with h = 0.01: its truncation h^4/30 f^(5) is measured at 6e-9 for DT
  # at c = -6 (it falls 16-fold per halving of h), rounding 1e-10/h is 1e-8 at most; 2e-8 bounds both.
  x <- c(-2.7, -1.5, 0.3)
  h <- 0.01
  for (k in list(list("DK", 0), list("DT", -6), list("SK", -3))) {
    F <- function(d) padf(x + d, k[[1]], c = k[[2]])
    deriv <- (8 * (F(h) - F(-h)) - (F(2 * h) - F(-2 * h))) / (12 * h)
    expect_lt(max(abs(dadf(x, k[[1]], c = k[[2]]) - deriv)), 2e-8, label = k[[1]])
  }
})

test_that("small lower p-values keep their digits without log.p", {
  # DK at c = 0: F(-8) = 1.2395e-15 (an independent arbitrary-precision value, to the digits given: half a
  # unit is 5e-5 of it), where F by the single integral has only its absolute 1e-16 (1.11e-15)
  expect_lt(abs(padf(-8, "DK") / 1.2395e-15 - 1), 5e-5)
  # the p-value of a strong rejection in DU is the exponential of its logarithm, not 0
  p <- adf_pvalue(-8.78, "DU")
  expect_gt(p, 0)
  expect_equal(log(p), adf_pvalue(-8.78, "DU", log.p = TRUE), tolerance = 1e-12)
  # and F stays continuous through 1e-3 (where it turns to the tail path): rising, no step beyond F's error
  x <- seq(-3.45, -3.2, by = 0.01)
  F <- padf(x, "DK")
  expect_true(all(diff(F) > 0))
})

test_that("tails and logarithms follow R's conventions", {
  # masses above 1e-3 are formed from F bit for bit; at 1.1 the upper mass (1.4e-4) lies where the engine
  # blends F into its tail path, equal to 1 - F to F's own accuracy there (1e-10 relative of the mass)
  x <- c(-2.2, -0.5, 1.1)
  lo <- padf(x, "DU", c = -2)
  up <- padf(x, "DU", c = -2, lower.tail = FALSE)
  expect_identical(up[1:2], 1 - lo[1:2])
  expect_equal(up[3], 1 - lo[3], tolerance = 1e-10)
  expect_identical(padf(x, "DU", c = -2, log.p = TRUE), log(lo))
  expect_identical(dadf(x, "DU", c = -2, log = TRUE), log(dadf(x, "DU", c = -2)))
  p <- c(0.02, 0.5)
  q <- qadf(p, "DU", c = -2)
  expect_equal(qadf(1 - p, "DU", c = -2, lower.tail = FALSE), q, tolerance = 1e-12)
  expect_equal(qadf(log(p), "DU", c = -2, log.p = TRUE), q, tolerance = 1e-12)
})

test_that("the stationary start's far tails keep their digits on the log scale", {
  # log F and log(1 - F) of SK, SU, ST at c = -20 out to |q| = 40, where F has rounded to 0 or 1: finite,
  # without the accuracy warning, falling into each tail; at q = 6 the upper mass itself (about 1e-23)
  # is the exponential of its logarithm to rounding (the same engine value on both scales).
  for (cs in c("SK", "SU", "ST")) {
    lo <- expect_silent(padf(c(-40, -20, -8), cs, c = -20, log.p = TRUE))
    up <- expect_silent(padf(c(8, 20, 40), cs, c = -20, lower.tail = FALSE, log.p = TRUE))
    expect_true(all(is.finite(c(lo, up))), label = cs)
    expect_true(all(diff(lo) > 0) && all(diff(up) < 0), label = cs)
    expect_lt(lo[1], -700)
    expect_lt(up[3], -1100)
    m <- padf(6, cs, c = -5, lower.tail = FALSE)
    expect_gt(m, 0)
    expect_lt(abs(m / exp(padf(6, cs, c = -5, lower.tail = FALSE, log.p = TRUE)) - 1), 1e-14, label = cs)
  }
})

test_that("case DG keeps the digits of its far tails and of their quantiles", {
  # log F at -40 (about 1e-347) and log(1 - F) at 40 are finite far below the double range, and log F
  # rises through the switch to the tail path (a mass of 1e-4, near x = -4.6 at c = 0)
  expect_lt(padf(-40, "DG", log.p = TRUE), -790)
  expect_lt(padf(40, "DG", lower.tail = FALSE, log.p = TRUE), -3000)
  expect_true(all(diff(padf(seq(-40, -4, by = 0.25), "DG", log.p = TRUE)) > 0))
  # deep masses of both tails have quantiles whose mass is the one asked for to 1e-9 relative (the
  # search's stopping test)
  for (c in c(0, -20)) {
    q <- qadf(1e-100, "DG", c = c, lower.tail = FALSE)
    lu <- padf(q, "DG", c = c, lower.tail = FALSE, log.p = TRUE)
    expect_lt(abs(lu - log(1e-100)), 1e-9, label = sprintf("upper, c %g", c))
    q <- qadf(-500, "DG", c = c, log.p = TRUE)
    expect_lt(abs(padf(q, "DG", c = c, log.p = TRUE) + 500), 1e-9, label = sprintf("lower, c %g", c))
  }
})

test_that("upper-tail and log-scale quantiles keep the digits of a tiny mass", {
  # The engine searches a deep upper mass on log(1 - F): 1 - F at the quantile, from the engine's own
  # log(1 - F) there, is the mass to 1e-9 relative (the search's stopping test) down to 1e-300.
  rows <- expand.grid(c = c(0, -5), mass = c(1e-20, 1e-100, 1e-300))
  for (i in seq_len(nrow(rows))) {
    c <- rows$c[i]
    m <- rows$mass[i]
    q <- qadf(m, "DK", c = c, lower.tail = FALSE)
    lu <- padf(q, "DK", c = c, lower.tail = FALSE, log.p = TRUE)
    expect_lt(abs(expm1(lu - log(m))), 1e-9, label = sprintf("c %g, 1 - p %g", c, m))
    # the same mass as a log probability of either tail: the same quantile (log(1 - m) = -m exactly here)
    expect_equal(qadf(log(m), "DK", c = c, lower.tail = FALSE, log.p = TRUE), q, tolerance = 1e-12)
    expect_equal(qadf(-m, "DK", c = c, log.p = TRUE), q, tolerance = 1e-12)
  }
  # DK at c = 1 (explosive): its upper tail values are flagged, so no quantile, a warning, never a number
  expect_warning(q <- qadf(1e-100, "DK", c = 1, lower.tail = FALSE), "did not converge", fixed = TRUE)
  expect_true(is.nan(q))
  # round trips on the log scale, both tails, bulk and deep: q -> log-probability -> q (1e-9: the stopping
  # step of 1e-10 over a density of order 0.1, and 1e-9 relative in the far tail)
  for (lt in c(TRUE, FALSE)) {
    lp <- log(c(1e-50, 1e-8, 0.3))
    q <- qadf(lp, "DK", c = -5, lower.tail = lt, log.p = TRUE)
    expect_equal(padf(q, "DK", c = -5, lower.tail = lt, log.p = TRUE), lp, tolerance = 1e-9)
  }
  # NA in, NA out on every scale; the ends of the support on each
  expect_identical(qadf(c(NA, 1e-20), "DK", c = -5, lower.tail = FALSE)[1], NA_real_)
  expect_identical(qadf(c(NA, 0, -Inf), "DK", lower.tail = FALSE, log.p = TRUE), c(NA, -Inf, Inf))
  expect_identical(qadf(c(0, 1), "DK", lower.tail = FALSE), c(Inf, -Inf))
  expect_warning(q <- qadf(0.5, "DK", log.p = TRUE), "outside [0, 1] give NaN", fixed = TRUE)
  expect_identical(q, NaN)
})

test_that("exact critical values lie within the published tables' errors", {
  # MacKinnon's response surface at T = infinity (1%, 5%, 10%), accurate to about 3e-3.
  mk <- rbind(DK = c(-2.56574, -1.94100, -1.61682), DU = c(-3.43035, -2.86154, -2.56677),
              DT = c(-3.95877, -3.41049, -3.12705))
  crit <- adf_critical(case = c("DK", "DU", "DT"))
  expect_identical(dimnames(crit), list(c("DK", "DU", "DT"), c("1%", "5%", "10%")))
  expect_lt(max(abs(crit - mk)), 3e-3)
  # The exact DK limits quoted to six decimals with the table: 5e-7 rounding, the quantile's 1e-9.
  expect_lt(max(abs(crit["DK", 1:2] - c(-2.565804, -1.940873))), 6e-7)
  expect_identical(adf_critical(0.05, "du"), crit["DU", "5%", drop = FALSE])
  # Fuller's table, rounded to two decimals: 0.005 rounding plus the simulation's own error of up to
  # 0.014 (his DK 1% value), so 0.02. The quantile lies within 0.02 of the table exactly when the
  # distribution function brackets the level there.
  fl <- rbind(DK = c(-2.58, -2.23, -1.95, -1.62, 0.89, 1.28, 1.62, 2.00),
              DU = c(-3.43, -3.12, -2.86, -2.57, -0.44, -0.07, 0.23, 0.60),
              DT = c(-3.96, -3.66, -3.41, -3.12, -1.25, -0.94, -0.66, -0.33))
  pf <- c(0.01, 0.025, 0.05, 0.10, 0.90, 0.95, 0.975, 0.99)
  for (k in rownames(fl)) {
    expect_true(all(padf(fl[k, ] - 0.02, k) < pf), label = k)
    expect_true(all(padf(fl[k, ] + 0.02, k) > pf), label = k)
  }
})

test_that("p-values and power are the distribution at the hypothesis and at the alternative", {
  s <- c(a = -3.9, b = -2.5, c = 0.2)
  expect_identical(adf_pvalue(s, "DU"), padf(s, "DU"))
  expect_identical(adf_pvalue(s, "DT", c0 = -7), padf(s, "DT", c = -7, c0 = -7))
  expect_identical(adf_pvalue(s, "DT", c0 = NA), c(a = NA_real_, b = NA_real_, c = NA_real_))
  # At the unit root the test's rejection probability is its level, to the quantile's 1e-9.
  for (k in c("DK", "DU", "DG")) expect_lt(abs(adf_power(0, k, alpha = 0.05) - 0.05), 1e-9, label = k)
  # No test of a unit root is more powerful than the Gaussian envelope at the alternative it is built
  # for; the t-tests of case DK and of GLS detrending (DG) come within about 1e-3 of it.
  cbar <- c(-5, -10)
  for (k in list(list("DK", 1), list("DG", 4))) {
    pw <- adf_power(cbar, k[[1]])
    env <- power_envelope(cbar, case = k[[2]])
    expect_true(all(pw < env & pw > env - 2e-3), label = k[[1]])
  }
  m <- matrix(c(0, -2, -4, -6), 2)
  expect_identical(dim(adf_power(m, "DU")), c(2L, 2L))
  # With an intercept the statistic at c = 0 ignores the start: the stationary case's power uses the
  # zero-start critical value of its model.
  expect_identical(adf_power(-5, "SU"), padf(qadf(0.05, "DU"), "SU", c = -5))
  expect_error(adf_power(-5, "DU", alpha = 1), "alpha must be a single number strictly between 0 and 1",
               fixed = TRUE)
  expect_error(adf_critical(c(0.05, NA), "DU"), "alpha must be numbers strictly between 0 and 1",
               fixed = TRUE)
  expect_error(adf_critical(0.05, character()), "case must name at least one case", fixed = TRUE)
})

test_that("NA, NaN, infinities, shapes and zero length", {
  x <- c(a = -Inf, b = NA, c = NaN, d = Inf, e = -1)
  d <- dadf(x, "DU")
  p <- padf(x, "DU")
  expect_identical(names(p), names(x))
  expect_identical(unname(p[1:4]), c(0, NA, NaN, 1))
  expect_identical(unname(d[1:4]), c(0, NA, NaN, 0))
  # A bare NA is logical: missing data, as for pnorm(NA).
  expect_identical(padf(NA, "DK"), NA_real_)
  expect_identical(qadf(c(NA, NA), "DK"), c(NA_real_, NA_real_))
  m <- matrix(c(-2, -1, 0, 1), 2)
  expect_identical(dim(padf(m, "DK")), c(2L, 2L))
  expect_identical(padf(numeric(), "DK"), numeric())
  expect_identical(dadf(numeric(), "DK", c = c(-1, -2)), numeric())
  expect_identical(qadf(numeric(), "DK"), numeric())
  expect_warning(q <- qadf(c(0, 1, NA, NaN, -0.5, 2), "DK"), "outside [0, 1] give NaN", fixed = TRUE)
  expect_identical(q, c(-Inf, Inf, NA, NaN, NaN, NaN))
  expect_identical(qadf(c(-Inf, 0), "DK", log.p = TRUE), c(-Inf, Inf))
  # Far out in the lower tail the search runs on log F, which the tail path resolves in DK and DU alike:
  # F(q) = p to 1e-9 relative at p = 1e-300.
  expect_equal(padf(qadf(1e-300, "DK"), "DK", log.p = TRUE), log(1e-300), tolerance = 1e-9 / 690)
  expect_no_warning(q <- qadf(c(0.5, 1e-300), "DU"))
  expect_equal(padf(q[2], "DU", log.p = TRUE), log(1e-300), tolerance = 1e-9 / 690)
})

test_that("parameters recycle with the points, one group per distinct triple", {
  c <- c(0, -5, 0, -5, -10)
  v <- padf(-2, "DU", c = c)
  expect_identical(v, sapply(c, function(ci) dist_routine(2L, -2, 2L, c = ci)[[1]]))
  expect_identical(padf(c(-2, -1), "DU", c = c(0, -5, 0, -5)),
                   c(padf(-2, "DU"), padf(-1, "DU", c = -5), padf(-2, "DU"), padf(-1, "DU", c = -5)))
  expect_identical(padf(-1, "DK", c = c(-1, NA)), c(padf(-1, "DK", c = -1), NA))
  expect_identical(qadf(c(0.1, 0.2), "DK", c = c(-1, -2)),
                   c(qadf(0.1, "DK", c = -1), qadf(0.2, "DK", c = -2)))
})

test_that("bad arguments get clear messages", {
  msgs <- list(
    list(quote(padf(-1, "XX")), 'case must be one of "DK", "DU", "DT", "DG", "SK", "SU", "ST"'),
    list(quote(padf(-1, "DK", method = "fast")), 'method must be one of "auto", "single"'),
    list(quote(padf("a", "DK")), "q must be a numeric vector"),
    list(quote(dadf(-1, "DK", log = NA)), "log must be TRUE or FALSE"),
    list(quote(padf(-1, "DK", c = "a")), "c must be a numeric vector"),
    list(quote(padf(-1, "DK", verified = 1)), "verified must be TRUE or FALSE"),
    list(quote(qadf(0.5, "DK", tol = NA)), "tol must be a single finite number"),
    list(quote(padf(-1, "DK", c = list(1))), "c must be a numeric vector"))
  for (m in msgs) expect_error(eval(m[[1]]), m[[2]], fixed = TRUE)
  # parameters the engine refuses give NA with the engine's reason, in a warning
  refused <- list(
    list(quote(padf(-1, "SK", c = 0)), "a stationary start (cases SK, SU, ST) requires c <= -1e-4"),
    list(quote(padf(-1, "DK", c = Inf)), "c must be a finite real scalar"))
  for (m in refused) {
    expect_warning(v <- eval(m[[1]]), m[[2]], fixed = TRUE)
    expect_identical(v, NA_real_)
  }
})

test_that("the engine's accuracy report reaches the user as one warning", {
  expect_warning(padf(c(-2, -1), "DK", c = c(-10, -20), c0 = 1, method = "double"),
                 "padf: DK, c0 > 0 below the unit root: the conditional integral", fixed = TRUE)
  expect_silent(padf(c(-2, -1), "DK", c = -10, c0 = 1, method = "double", verified = TRUE))
  # the report of several groups of one call, unconfirmed values counted and texts given once
  expect_warning(urquel:::warn_accuracy("padf", 3L, c("", "text a", "text a", "text b")),
                 "^padf: 3 values flagged by the engine \\(not confirmed by the second evaluation, flagged by their method, or impossible\\); text a; text b$")
  expect_silent(urquel:::warn_accuracy("padf", 0L, c("", "")))
})

test_that("p-values far below 1e-16 keep their digits and log.p stays finite", {
  # DK at c = 0: the lower tail quoted to its digits, F(-10) = 1.52e-23; and from the upper tail kind
  expect_equal(padf(-10, "DK"), 1.52e-23, tolerance = 5e-3)
  expect_equal(exp(padf(-10, "DK", log.p = TRUE)), padf(-10, "DK"), tolerance = 1e-12)
  # the deep tails of DU, accepted at 1e-10 relative
  expect_no_warning(lp <- padf(c(-30, -20, -15), "DU", log.p = TRUE))
  expect_true(all(is.finite(lp)) && all(diff(lp) > 0))
  # the bulk: the upper tail and the logarithms formed from F
  expect_identical(padf(-1, "DU", lower.tail = FALSE), 1 - padf(-1, "DU"))
  expect_identical(padf(-1, "DU", log.p = TRUE), log(padf(-1, "DU")))
})

