# The registered routine urq_r_region: its result (probability, error estimate, status) against an
# independent law and its argument rules, in their reading order, and the engine's messages.
region_routine <- function(type, par, v0, brks, c) .Call(urquel:::urq_r_region, type, par, v0, brks, c)

test_that("a line is the law of the linear combination A - a B", {
  # A <= a B + b is A - a B <= b: the routine's probability equals urq_r_lincdf (an independent Gil-Pelaez
  # inversion) to 1e-9, the engine's accuracy for a probability (measured 1e-14).
  r <- region_routine(1L, c(0.5, -1), 0, numeric(0), -1)
  expect_length(r, 3)
  expect_type(r[[1]], "double")
  expect_type(r[[2]], "double")
  expect_type(r[[3]], "integer")
  expect_identical(r[[3]], 0L)
  expect_lt(r[[2]], 1e-10)
  ref <- .Call(urquel:::urq_r_lincdf, -1, 0.5, 1L, -1, 0)
  expect_equal(r[[1]], ref, tolerance = 1e-9)
  # v0 adds the event B <= v0; here b(d) + 1/2 < 0 for d < 1/4, so exactly P(B <= v0) is added.
  r2 <- region_routine(1L, c(2, -1), 0.2, numeric(0), -1)
  r0 <- region_routine(1L, c(2, -1), 0, numeric(0), -1)
  pb <- .Call(urquel:::urq_r_lincdf, 0.2, NaN, 1L, -1, 0)
  expect_equal(r2[[1]] - r0[[1]], pb, tolerance = 1e-9)
  # breakpoints outside the range change nothing
  expect_identical(region_routine(1L, c(0.5, -1), 0, c(-1, 0, 1e300), -1), r)
})

test_that("the arguments are read in order with their rules", {
  expect_error(region_routine(1, c(1, 1), 0, numeric(0), -1), "^type must be a single integer$")
  expect_error(region_routine(NA_integer_, c(1, 1), 0, numeric(0), -1), "^type must be a single integer$")
  expect_error(region_routine(1L, c(1, 1), 0, 1L, -1), "^brks must be a double vector$")
  # brks before par, par before v0 and c
  expect_error(region_routine(1L, 1L, "x", 1L, "x"), "^brks must be a double vector$")
  expect_error(region_routine(1L, c(1, 1, 1), "x", numeric(0), "x"), "^par must have two elements$")
  expect_error(region_routine(1L, 1, 0, numeric(0), -1), "^par must have two elements$")
  expect_error(region_routine(1L, c(1L, 1L), 0, numeric(0), -1), "^par must be a double vector$")
  expect_error(region_routine(1L, c(1, 1), c(0, 1), numeric(0), -1), "^v0 must be a single number$")
  expect_error(region_routine(1L, c(1, 1), 0, numeric(0), "a"), "^c must be a single number$")
})

test_that("engine failures are raised with the engine's text", {
  expect_error(region_routine(4L, c(1, 1), 0, numeric(0), -1),
               "the boundary type must be 1 (line), 2 (parabola) or 3 (weighted-average-power test)", fixed = TRUE)
  expect_error(region_routine(3L, c(0, 1), 0, numeric(0), -1),
               "the weighted-average-power boundary needs k > 0 and omega > 0", fixed = TRUE)
  expect_error(region_routine(1L, c(1, 1), 0, numeric(0), NA_real_), "c must be a finite real scalar", fixed = TRUE)
  # a NaN v0 is no failure: the probability is NaN, flagged
  r <- region_routine(1L, c(1, 1), NaN, numeric(0), -1)
  expect_true(is.nan(r[[1]]))
  expect_identical(r[[3]], 2L)
})
