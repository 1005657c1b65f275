# The ADFmax routine itself (through .Call): the shape of its result, its values against the engine's
# (printed by a C++ caller of urq_adfmax from the same sources; R's compiler flags may move the last bits,
# so 1e-12 leaves room), non-finite points, its argument rules in reading order and the engine's failures.
adfmax_routine <- function(kind, x, model, c, stat, exact = 0L)
  .Call(urquel:::urq_r_adfmax, kind, x, model, c, stat, exact)

test_that("the routine returns values, errors and statuses per point", {
  r <- adfmax_routine(2L, c(-2, -1, Inf, -30), 2L, 0, 0L)
  expect_type(r, "list")
  expect_length(r, 3L)
  expect_type(r[[1]], "double")
  expect_type(r[[2]], "double")
  expect_type(r[[3]], "integer")
  expect_equal(r[[1]], c(0.12938172477071597, 0.54585686457029536, 1, 0), tolerance = 1e-12)
  # +Inf and a point whose boundary is negative over the whole outer range: exact values, zero records
  expect_identical(r[[2]][3:4], c(0, 0))
  expect_identical(r[[3]], c(0L, 0L, 0L, 0L))
  expect_true(all(r[[2]][1:2] < 1e-12))
  s <- adfmax_routine(1L, -2.5, 3L, -5, 1L)
  expect_equal(s[[1]], 0.54082399462676944, tolerance = 1e-12)
  expect_identical(s[[3]], 0L)
})

test_that("an empty x gives empty vectors", {
  r <- adfmax_routine(1L, numeric(0), 3L, -2, 0L)
  expect_identical(r, list(numeric(0), numeric(0), integer(0)))
})

test_that("arguments are refused in reading order with the readers' messages", {
  bad <- list(
    list(list(2L, 1L, 2L, 0, 0L), "x must be a double vector"),
    list(list("a", -1L, 2L, 0, 0L), "x must be a double vector"),
    list(list(2, -1, 2L, 0, 0L), "kind must be a single integer"),
    list(list(c(1L, 2L), -1, 2L, 0, 0L), "kind must be a single integer"),
    list(list(NA_integer_, -1, 2L, 0, 0L), "kind must be a single integer"),
    list(list(2L, -1, 2, 0, 0L), "model must be a single integer"),
    list(list(2L, -1, 2L, 0, TRUE), "stat must be a single integer"),
    list(list(2L, -1, 2L, 0L, 0L), "c must be a single number"),
    list(list(2L, -1, 2L, c(0, 1), 0L), "c must be a single number")
  )
  for (case in bad) {
    expect_error(do.call(adfmax_routine, case[[1]]), case[[2]], fixed = TRUE)
  }
})

test_that("engine failures carry the engine's message", {
  expect_error(adfmax_routine(6L, -1, 1L, 0, 0L),
               "kind must be 1 (density), 2 (distribution function F), 3 (1 - F), 4 (log F) or 5 (log(1 - F))",
               fixed = TRUE)
  expect_error(adfmax_routine(2L, -1, 1L, 0, 0L),
               "the ADFmax statistic: model must be 2 (constant) or 3 (constant and trend)", fixed = TRUE)
  expect_error(adfmax_routine(2L, -1, 2L, NA_real_, 0L), "c must be a finite real scalar", fixed = TRUE)
  expect_error(adfmax_routine(2L, -1, 3L, -0.5e-4, 1L),
               "a stationary start (cases SK, SU, ST) requires c <= -1e-4", fixed = TRUE)
})
