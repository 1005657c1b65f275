# The worker-count routine and the shared argument rules, called through .Call directly (the registered
# symbol) and through the user-level wrapper.
threads_routine <- function(n) .Call(urquel:::urq_r_threads, n)

test_that("NULL reports the count without changing it; a positive integer sets it", {
  old <- threads_routine(NULL)
  expect_true(is.integer(old) && length(old) == 1L && old >= 1L)
  expect_identical(threads_routine(2L), 2L)
  expect_identical(threads_routine(NULL), 2L)
  expect_identical(urq_threads(3), 3L)
  expect_identical(urq_threads(), 3L)
  threads_routine(old)
})

test_that("bad counts fail with the reader's and the routine's messages", {
  bad <- list(
    list(0L, "n must be a positive integer"),
    list(-1L, "n must be a positive integer"),
    list("a", "n must be a single integer"),
    list(NA_integer_, "n must be a single integer"),
    list(c(1L, 2L), "n must be a single integer"),
    list(2.0, "n must be a single integer")
  )
  before <- threads_routine(NULL)
  for (case in bad) {
    expect_error(threads_routine(case[[1]]), case[[2]], fixed = TRUE)
  }
  expect_identical(threads_routine(NULL), before)
  expect_error(urq_threads(0), "n must be a positive integer", fixed = TRUE)
})

test_that("routines are reachable only through registered symbols", {
  expect_error(.Call("urq_r_threads", NULL, PACKAGE = "urquel"))
  info <- getDLLRegisteredRoutines("urquel")$.Call
  expect_true("urq_r_threads" %in% names(info))
  expect_identical(info$urq_r_threads$numParameters, 1L)
})
