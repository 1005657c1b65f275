# The moments routine (through .Call and the user function): its argument rules in reading order, the
# shape of its result, agreement with the engine's reference values, and the engine's failures.
moments_routine <- function(p, model, c, c0, g0, stat) .Call(urquel:::urq_r_moments, p, model, c, c0, g0, stat)

test_that("the routine returns the moments and their error estimates", {
  r <- moments_routine(2L, 2L, 0, 0, 0, 0L)
  expect_type(r, "list")
  expect_length(r, 2L)
  expect_length(r[[1]], 2L)
  expect_length(r[[2]], 2L)
  # Real-axis quadrature in mpmath (tests/engine/fixtures/moments_mp.txt): E[S] and E[S^2] of case DU at
  # c = 0; the engine agrees to about 1e-13, 1e-10 leaves room.
  expect_equal(r[[1]], c(-1.5329624397279798796, 3.0559953450015233829), tolerance = 1e-10)
  expect_true(all(r[[2]] < 1e-10))
})

test_that("the user function gives the same numbers by name", {
  m <- urq_moments(3, case = 1, c = -5, stat = TRUE)
  r <- moments_routine(3L, 1L, -5, 0, 0, 1L)
  expect_identical(m$moments, r[[1]])
  expect_identical(m$errors, r[[2]])
  # stationary case SK at c = -5, mpmath reference of the first two moments
  expect_equal(m$moments[1:2], c(-1.7774996168780742825, 3.5055492313965050489), tolerance = 1e-10)
  expect_identical(urq_moments(2, 1, -5, c0 = -5)$moments,
                   moments_routine(2L, 1L, -5, -5, 0, 0L)[[1]])
})

test_that("arguments are refused in reading order with the readers' messages", {
  bad <- list(
    list(list(2, 1L, 0, 0, 0, 0L), "p must be a single integer"),
    list(list(2L, 1, 0, 0, 0, 0L), "model must be a single integer"),
    list(list(2L, 1L, 0, 0, 0, TRUE), "stat must be a single integer"),
    list(list(0L, 1L, 0, 0, 0, 0L), "p must be a positive integer"),
    list(list(-1L, 1L, "a", 0, 0, 0L), "p must be a positive integer"),
    list(list(2L, 1L, 0L, 0, 0, 0L), "c must be a single number"),
    list(list(2L, 1L, 0, c(0, 1), 0, 0L), "c0 must be a single number"),
    list(list(2L, 1L, 0, 0, NULL, 0L), "g0 must be a single number"),
    list(list(NA_integer_, 1L, 0, 0, 0, 0L), "p must be a single integer")
  )
  for (case in bad) {
    expect_error(do.call(moments_routine, case[[1]]), case[[2]], fixed = TRUE)
  }
})

test_that("engine failures carry the engine's message", {
  expect_error(moments_routine(2L, 4L, 0, 0, 0, 0L),
               "the moments are not available for the GLS-detrended case (model 4)", fixed = TRUE)
  expect_error(moments_routine(2L, 1L, 400, 0, 0, 0L),
               "moments: no zero of D(0, t) was found (t_*), c = 400", fixed = TRUE)
  expect_error(moments_routine(2L, 1L, NA_real_, 0, 0, 0L), "c must be a finite real scalar", fixed = TRUE)
  expect_error(urq_moments(2, 4, 0), "the moments are not available for the GLS-detrended case DG", fixed = TRUE)
})

test_that("the user function checks its arguments", {
  bad <- list(
    list(list(1.5, 1, 0), "p must be a single whole number"),
    list(list(2, 1, 0, stat = NA), "stat must be TRUE or FALSE"),
    list(list(2, 1, "a"), "c must be a numeric vector"),
    list(list(0, 1, 0), "p must be a positive integer"),
    # refused before the engine allocates p moments (every order from 64 on would be NaN)
    list(list(64, 1, 0), "p must be at most 63 (moments of order 64 and above are not available)"),
    list(list(.Machine$integer.max, 1, 0), "p must be at most 63"),
    list(list(2, "XX", 0), 'case must be one of "DK", "DU", "DT", "SK", "SU", "ST"'),
    list(list(2, 5, 0), 'case must be one of "DK"'),
    list(list(2, "DG", 0), "the moments are not available for the GLS-detrended case DG"),
    list(list(2, "DU", -5, stat = TRUE), "stat = TRUE contradicts case DU")
  )
  for (case in bad) expect_error(do.call(urq_moments, case[[1]]), case[[2]], fixed = TRUE)
})

test_that("cases by name give the moments of their model and start", {
  expect_identical(urq_moments(3, "SK", c = -5), urq_moments(3, 1, c = -5, stat = TRUE))
  expect_identical(urq_moments(2, "du", c = -2), urq_moments(2, 2, c = -2))
  m <- urq_moments(63, "DT", c = -3)
  expect_named(m, c("moments", "errors"))
  expect_length(m$moments, 63L)
})

test_that("the routine is registered with six arguments", {
  info <- getDLLRegisteredRoutines("urquel")$.Call
  expect_identical(info$urq_r_moments$numParameters, 6L)
})
