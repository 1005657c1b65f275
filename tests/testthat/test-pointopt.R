# Point-optimal statistics from R: the user functions plincomb, pintsq and power_envelope, and the
# registered routines urq_r_lincdf and urq_r_envelope with their argument rules and engine messages.
lincdf_routine <- function(b, a, model, c, cbar) .Call(urquel:::urq_r_lincdf, b, a, model, c, cbar)
envelope_routine <- function(c, model, alpha) .Call(urquel:::urq_r_envelope, c, model, alpha)

test_that("the integrated square at c = 0 matches its series and has mean 1/2", {
  # P(int W^2 < x) = sqrt(2) sum_n choose(-1/2, n) erfc((4n + 1) / (2 sqrt(2x))); the series converges
  # like exp(-2n^2/x), 30 terms are exact in double precision. Tolerance 1e-12 (engine error ~1e-15).
  x <- c(0.05, 0.2, 0.5, 1, 2)
  series <- sapply(x, function(v) {
    n <- 0:30
    sqrt(2) * sum(choose(-1 / 2, n) * 2 * pnorm(-(4 * n + 1) / (2 * sqrt(2 * v)) * sqrt(2)))
  })
  expect_equal(pintsq(x), series, tolerance = 1e-12)
  # Mean by the trapezoid rule on [0, 30] (1 - F < 1e-14 beyond): the step 0.005 gives about 1e-6.
  g <- seq(0, 30, by = 0.005)
  f <- 1 - pintsq(g)
  expect_equal(sum((f[-1] + f[-length(f)]) / 2) * 0.005, 0.5, tolerance = 1e-5)
})

test_that("plincomb is vectorised, keeps attributes and maps non-finite points", {
  q <- c(lo = -0.3, mid = 0.1, inf = Inf, ninf = -Inf, nan = NaN)
  p <- plincomb(q, a = -3.5)
  expect_named(p, names(q))
  expect_identical(unname(p[3:4]), c(1, 0))
  expect_true(is.nan(p[[5]]))
  expect_true(p[[1]] > 0 && p[[1]] < p[[2]] && p[[2]] < 1)
  expect_identical(plincomb(q[1:2], a = -3.5), p[1:2])
  expect_equal(plincomb(0.1, a = -3.5, lower.tail = FALSE), 1 - plincomb(0.1, a = -3.5))
  m <- matrix(c(-0.3, 0, 0.2, 0.5), 2)
  expect_identical(dim(plincomb(m, a = -3.5)), c(2L, 2L))
  expect_identical(plincomb(numeric(0), a = -3.5), numeric(0))
  # integer points are accepted
  expect_identical(plincomb(0L, a = -3.5), plincomb(0, a = -3.5))
})

test_that("the numerator alone is a scaled chi-square", {
  # a = 0, case DK: A = (J(1)^2 - 1)/2, J(1) ~ N(0, (e^{2c} - 1)/(2c)). The slowly decaying characteristic
  # function leaves about 1e-5 of truncation error: tolerance 3e-5 absolute.
  for (c in c(0, -3)) {
    s2 <- if (c == 0) 1 else expm1(2 * c) / (2 * c)
    b <- c(0, 0.5, 1)
    expect_lt(max(abs(plincomb(b, a = 0, c = c) - pchisq((2 * b + 1) / s2, 1))), 3e-5)
  }
})

test_that("P_T critical values and the power envelope", {
  # Exact 5% quantiles of P_T: 3.306 (constant, cbar = -7) and 5.705 (trend, cbar = -13.5).
  cb <- -7
  p <- plincomb((c(3.28, 3.33) + cb) / (-2 * cb), a = cb / 2)
  expect_true(p[1] < 0.05 && p[2] > 0.05)
  cb <- -13.5
  p <- plincomb((c(5.68, 5.73) - 1 + cb) / (2 * (1 - cb)), a = cb^2 / (2 * (cb - 1)), case = 4, cbar = cb)
  expect_true(p[1] < 0.05 && p[2] > 0.05)
  # About one half at the published alternatives (they are rounded to half units: +-0.02).
  expect_equal(power_envelope(-7), 0.5, tolerance = 0.02 / 0.5)
  expect_equal(power_envelope(-13.5, case = 4), 0.5, tolerance = 0.02 / 0.5)
  e <- power_envelope(c(a = 0, b = 3, n = NaN, d = -5))
  expect_identical(unname(e[1:2]), c(0.05, 0.05))
  expect_true(is.nan(e[[3]]))
  expect_named(e, c("a", "b", "n", "d"))
  expect_identical(e[[4]], power_envelope(-5))
  # cases by name; DU has the envelope of DK (invariance to the intercept)
  expect_identical(power_envelope(-7, case = "DU"), power_envelope(-7))
  expect_identical(power_envelope(-13.5, case = "dg"), power_envelope(-13.5, case = 4))
  expect_identical(plincomb(0.1, a = -6.28, case = "DG"), plincomb(0.1, a = -6.28, case = 4))
})

test_that("the probabilities follow R's conventions: NA, clamping, tails and logs", {
  q <- c(-0.3, NA, 0.1, NaN, 40)
  p <- plincomb(q, a = -3.5)
  expect_identical(is.na(p) & !is.nan(p), c(FALSE, TRUE, FALSE, FALSE, FALSE))
  expect_true(is.nan(p[[4]]))
  # far in the upper tail the sum may exceed 1 by rounding: clamped, so that the upper tail is never negative
  upper <- plincomb(q, a = -3.5, lower.tail = FALSE)
  expect_true(all(upper[c(1, 3, 5)] >= 0 & upper[c(1, 3, 5)] <= 1))
  expect_equal(upper[c(1, 3)], 1 - p[c(1, 3)], tolerance = 1e-15)
  expect_identical(plincomb(q, a = -3.5, log.p = TRUE), log(p))
  # the upper tail is computed on its own (not as 1 - P): the same to rounding in the bulk
  expect_equal(pintsq(c(0.5, NA), log.p = TRUE, lower.tail = FALSE), log(1 - pintsq(c(0.5, NA))),
               tolerance = 1e-14)
  expect_identical(pintsq(c(a = NA_real_)), c(a = NA_real_))
  # a parameter that is not a number gives NaN in both tails (the upper tail of a NaN a once asked the law
  # of B at q + 1/2), an NA point or parameter NA; the other rows of the call keep their values
  # (told apart with is.nan: expect_identical takes NA and NaN for the same)
  kind <- function(v) if (is.nan(v)) "NaN" else if (is.na(v)) "NA" else "number"
  rows <- list(list(q = 0.2, a = NaN, c = 0, out = "NaN"), list(q = 0.2, a = -3.5, c = NaN, out = "NaN"),
               list(q = NaN, a = NaN, c = 0, out = "NaN"), list(q = NA, a = NaN, c = 0, out = "NA"),
               list(q = 0.2, a = NaN, c = NA, out = "NA"), list(q = 0.2, a = NA, c = 0, out = "NA"))
  for (r in rows) for (lt in c(TRUE, FALSE))
    expect_identical(kind(expect_silent(plincomb(r$q, a = r$a, c = r$c, lower.tail = lt))), r$out,
                     info = sprintf("q %g, a %g, c %g, lower.tail %s", r$q, r$a, r$c, lt))
  p2 <- plincomb(c(0.2, 1), a = c(NaN, -1), lower.tail = FALSE)
  expect_true(is.nan(p2[[1]]))
  expect_identical(p2[[2]], plincomb(1, a = -1, lower.tail = FALSE))
  expect_identical(kind(expect_silent(pintsq(0.5, c = NaN))), "NaN")
  expect_identical(kind(pintsq(0.5, c = NA)), "NA")
  expect_identical(pintsq(-1), 0)
  expect_identical(pintsq(Inf, lower.tail = FALSE), 0)
})

test_that("NaN from finite points comes with a warning and the engine's reason", {
  # a law wider than any node set (c = 20: sd 2e14) is NaN at every finite point
  w <- character(0)
  p <- withCallingHandlers(pintsq(c(1, NaN, 3), c = 20),
                           warning = function(e) { w <<- c(w, conditionMessage(e)); invokeRestart("muffleWarning") })
  expect_true(all(is.nan(p)))
  expect_identical(w, c("the law is beyond the node sets of the inversion (c = 20, a = nan, standard deviation 2.04627e+14): NaN",
                        "pintsq: NaN at 2 points (1, 3)"))
  expect_silent(pintsq(NaN))
  # a law of two scales (c = 2) is carried: a distribution function, without a warning
  expect_silent(v <- pintsq(c(0.5, 3, 20, 200), c = 2))
  expect_true(all(diff(v) > 0) && v[[1]] > 0 && v[[4]] < 1)
})

test_that("an alternative the engine refuses is NA with a warning, the others keep their values", {
  # a stand-in for the engine that refuses one alternative with the engine's message
  compute <- function(x) {
    if (any(x == -2000)) stop("no sign change on [-50, 50] (0.1, 0.2) in the bisection for the critical ",
                              "value at c = -2000", call. = FALSE)
    x / 10
  }
  expect_warning(v <- urquel:::each_or_na(c(-7, -2000, -13.5), compute),
                 "power_envelope: NA at c = -2000 (no sign change on [-50, 50] (0.1, 0.2) in the bisection for the critical value)",
                 fixed = TRUE)
  expect_identical(v, c(-0.7, NA, -1.35))
  expect_silent(v <- urquel:::each_or_na(c(-7, -13.5), compute))
  expect_identical(v, c(-0.7, -1.35))
  # non-finite alternatives take no computation; -Inf is the limit 1 (the engine alone gives NaN there)
  e <- power_envelope(c(NA, -Inf, Inf, NaN, -7))
  expect_identical(e[1:3], c(NA, 1, 0.05))
  expect_true(is.nan(e[[4]]))
  expect_identical(e[[5]], power_envelope(-7))
})

test_that("too long a vector is refused with the user's name", {
  # a compact integer sequence of 2^30 elements costs no memory; its length is checked before conversion
  expect_error(pintsq(seq_len(2^30)), "q is too long", fixed = TRUE)
  expect_error(power_envelope(seq_len(2^30)), "c is too long", fixed = TRUE)
})

test_that("the routines report the engine's messages", {
  bad <- list(
    list(function() lincdf_routine(0.1, -3.5, 2L, 0, 0), "the case must be DK (model 1) or DG (model 4)"),
    list(function() lincdf_routine(0.1, -3.5, 1L, NA_real_, 0), "c must be a finite real scalar"),
    list(function() envelope_routine(-7, 2L, 0.05), "the case must be DK (or DU; model 1) or DG (model 4)"),
    list(function() envelope_routine(-7, 1L, 0),
         "no sign change on [-50, 50] ("),
    list(function() envelope_routine(c(0, -13.5), 4L, 1),
         ") in the bisection for the critical value at c = -13.5")
  )
  for (case in bad) expect_error(case[[1]](), case[[2]], fixed = TRUE)
  expect_error(.Call(urquel:::urq_r_lincdf_shifted, 0.1, -3.5, 2L, 0, 0, 0L),
               "the case must be DK (model 1) or DG (model 4)", fixed = TRUE)
  expect_error(.Call(urquel:::urq_r_lincdf_shifted, 0.1, -3.5, 1L, 0, 0, 2L),
               "upper must be 0 (P(L + 1/2 < x)) or 1 (P(L + 1/2 > x))", fixed = TRUE)
  # the shifted routine is the same law at x = b + 1/2
  expect_identical(.Call(urquel:::urq_r_lincdf_shifted, c(0.25, 1.5), -3.5, 1L, 0, 0, 0L),
                   lincdf_routine(c(-0.25, 1), -3.5, 1L, 0, 0))
  # The same engine messages through the user functions.
  expect_error(plincomb(0.1, a = -3.5, case = 2), 'case must be one of "DK", "DG"', fixed = TRUE)
  expect_error(power_envelope(-7, case = 3), 'case must be one of "DK", "DU", "DG"', fixed = TRUE)
})

test_that("the routines read their arguments in order with the shared rules", {
  bad <- list(
    list(function() lincdf_routine(1L, -3.5, 1L, 0, 0), "b must be a double vector"),
    list(function() lincdf_routine(0.1, -3.5, 1, 0, 0), "model must be a single integer"),
    list(function() lincdf_routine(0.1, "x", NA_integer_, 0, 0), "model must be a single integer"),
    list(function() lincdf_routine(0.1, 1L, 1L, 0, 0), "a must be a single number"),
    list(function() lincdf_routine(0.1, -3.5, 1L, c(0, 1), 0), "c must be a single number"),
    list(function() lincdf_routine(0.1, -3.5, 1L, 0, NULL), "cbar must be a single number"),
    list(function() .Call(urquel:::urq_r_lincdf_shifted, 1L, -3.5, 1L, 0, 0, 0L), "x must be a double vector"),
    list(function() .Call(urquel:::urq_r_lincdf_shifted, 0.1, -3.5, 1L, 0, NULL, 0L), "cbar must be a single number"),
    list(function() .Call(urquel:::urq_r_lincdf_shifted, 0.1, -3.5, 1L, 0, 0, 1), "upper must be a single integer"),
    list(function() envelope_routine(-7L, 1L, 0.05), "c must be a double vector"),
    list(function() envelope_routine(-7, 1, 0.05), "model must be a single integer"),
    list(function() envelope_routine(-7, 1L, 1L), "alpha must be a single number")
  )
  for (case in bad) expect_error(case[[1]](), case[[2]], fixed = TRUE)
})

test_that("the user functions check their arguments before the engine", {
  bad <- list(
    list(function() plincomb("a", a = 1), "q must be a numeric vector"),
    list(function() plincomb(0, a = "x"), "a must be a numeric vector"),
    list(function() plincomb(0, a = 1, c = list(1)), "c must be a numeric vector"),
    list(function() plincomb(0, a = 1, case = 1.5), 'case must be one of "DK", "DG"'),
    list(function() plincomb(0, a = 1, case = "SK"), 'case must be one of "DK", "DG"'),
    list(function() plincomb(0, a = 1, log.p = 1), "log.p must be TRUE or FALSE"),
    list(function() pintsq(0, lower.tail = "no"), "lower.tail must be TRUE or FALSE"),
    list(function() plincomb(0, a = 1, case = 4, cbar = NaN), "cbar must be a single negative number"),
    list(function() plincomb(0, a = 1, case = 4, cbar = 1e300), "cbar must be a single negative number"),
    list(function() plincomb(0, a = 1, lower.tail = NA), "lower.tail must be TRUE or FALSE"),
    list(function() power_envelope("x"), "c must be a numeric vector"),
    list(function() power_envelope(-7, alpha = 0), "alpha must be a single number strictly between 0 and 1"),
    list(function() power_envelope(-7, alpha = 1), "alpha must be a single number strictly between 0 and 1"),
    list(function() power_envelope(-7, case = NA), 'case must be one of "DK", "DU", "DG"')
  )
  for (case in bad) expect_error(case[[1]](), case[[2]], fixed = TRUE)
})

test_that("results do not depend on the worker count", {
  old <- urq_threads()
  on.exit(urq_threads(old))
  urq_threads(1)
  one <- c(plincomb(c(-0.4, 0, 0.3), a = -6.28, case = 4), power_envelope(c(-3, -10)))
  urq_threads(min(4L, urquel:::core_limit()))  # within R CMD check's limit of cores
  four <- c(plincomb(c(-0.4, 0, 0.3), a = -6.28, case = 4), power_envelope(c(-3, -10)))
  expect_identical(one, four)
})

test_that("strongly mean-reverting laws are probabilities with the closed-form mean", {
  # int J^2 at c = -90 concentrates near E[B] = (e^{2c} - 1 - 2c)/(4c^2) with sd 8.2e-4; the values are in
  # [0, 1], increase, and their mean by the trapezoid rule on a grid of sd/20 over 40 sd matches E[B] to
  # 1e-9 relative (the rule is exact to rounding for this smooth, rapidly decaying integrand).
  c <- -90
  eb <- (exp(2 * c) - 1 - 2 * c) / (4 * c^2)
  sd <- sqrt(6.763450693491845755e-7)  # the closed-form variance (gen_pointopt_range.py)
  h <- sd / 20
  q <- seq(eb - 20 * sd, eb + 40 * sd, by = h)
  p <- pintsq(q, c = c)
  expect_true(all(p >= 0 & p <= 1))
  expect_true(all(diff(p) >= -1e-13))  # non-decreasing up to the rounding of the sum (1e-15)
  # 5.4 sd below the mean the lower tail of B is far below 1e-30 (by the tilted contour: 2e-33)
  expect_lt(pintsq(0.2 * eb, c = c), 1e-30)
  m <- q[1] + sum((1 - p[-1] + 1 - p[-length(p)]) / 2) * h
  expect_equal(m, eb, tolerance = 1e-9)
  # below the support of A - aB (a <= 0) the value is exactly 0
  expect_identical(plincomb(-0.51, a = -2.5, c = -200), 0)
})

test_that("the envelope reaches 1 far out without failing", {
  e1 <- power_envelope(c(-1000, -2000, -3000), case = 1)
  e4 <- power_envelope(c(-2000, -3000, -3700), case = 4)
  for (e in list(e1, e4)) {
    expect_true(all(e >= 0.05 & e <= 1))
    expect_equal(e[[3]], 1, tolerance = 1e-7)
  }
})

test_that("the laws near a = 0 and the GLS laws near cbar = 0", {
  # a = 0 in case DK: A = (J(1)^2 - 1)/2 with Var J(1) = (1 - e^{2c})/(-2c), a closed form (1e-13)
  s2 <- -expm1(-10) / 10
  expect_equal(plincomb(0.3, a = 0, c = -5), pchisq(1.6 / s2, 1), tolerance = 1e-13)
  # case DG at cbar = -0.01, a = -1e-9: L + 1/2 is of order 1e-9, so the points above -0.49 have 1
  expect_identical(plincomb(c(-.45, -.3, 0), a = -1e-9, case = "DG", cbar = -0.01), c(1, 1, 1))
  # the envelope tends to alpha as cbar -> 0 (DK: alpha + 0.024967 |cbar|, DG: alpha + 3.432e-3 cbar^2)
  expect_equal(power_envelope(c(-1e-300, -1e-12, -1e-8), "DG"), rep(0.05, 3), tolerance = 1e-13)
  expect_lt(abs(power_envelope(-1e-12, "DK") - 0.05), 1e-12)
})

test_that("upper tails keep their relative accuracy, in every user function", {
  # P(int W^2 > x) from its series at 80 digits (tests/engine/fixtures/pointopt_tails.txt); A alone (a = 0)
  # has the closed form P(J(1)^2 > 2q + 1); P_T of case DK at cbar = -7, c = 0, against one minus its law
  # where that still has 12 digits (q = 40: tail 0.25). Relative 1e-12 (measured below 5e-14); one minus
  # the lower tail was off by 0.24 at x = 20 and 1 below tails of 1e-16.
  x <- c(5, 20, 40)
  ref <- c(0.000505645390360470457779092122553, 0.00000000000242462093585745606131695962032,
           0.0000000000000000000000332596913641031010608159814497)
  expect_equal(pintsq(x, lower.tail = FALSE), ref, tolerance = 1e-12)
  expect_equal(pintsq(x, lower.tail = FALSE, log.p = TRUE), log(ref), tolerance = 1e-12)
  b <- c(2, 25, 300)
  expect_equal(plincomb(b, a = 0, lower.tail = FALSE), pchisq(2 * b + 1, 1, lower.tail = FALSE),
               tolerance = 1e-12)
  # (at c = -5 the tail at b = 80 is 1e-351: it underflows, and its log is -Inf)
  b5 <- c(2, 25, 60)
  expect_equal(plincomb(b5, a = 0, c = -5, lower.tail = FALSE, log.p = TRUE),
               pchisq((2 * b5 + 1) / (-expm1(-10) / 10), 1, lower.tail = FALSE, log.p = TRUE), tolerance = 1e-12)
  expect_equal(ppt(c(10, 40), "DK", lower.tail = FALSE), 1 - ppt(c(10, 40), "DK"), tolerance = 1e-12)
  # far out the P_T tails are positive, decreasing and finite on the log scale
  lp <- ppt(c(100, 1000, 3000), "DG", c = -5, lower.tail = FALSE, log.p = TRUE)
  expect_true(all(is.finite(lp)) && all(diff(lp) < 0))
  # the limits and NA keep their conventions
  expect_identical(pintsq(c(-1, Inf, NA), lower.tail = FALSE), c(1, 0, NA))
  expect_identical(ppt(c(a = 0, b = Inf), "DK", lower.tail = FALSE), c(a = 1, b = 0))
})
