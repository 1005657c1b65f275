# The worker-count routine and the shared argument rules, called through .Call directly (the registered
# symbol) and through the user-level wrapper.
threads_routine <- function(n) .Call(urquel:::urq_r_threads, n)

test_that("NULL reports the count without changing it; a positive integer sets it", {
  old <- threads_routine(NULL)
  expect_true(is.integer(old) && length(old) == 1L && old >= 1L)
  expect_identical(threads_routine(2L), 2L)
  expect_identical(threads_routine(NULL), 2L)
  # setting returns the previous count, invisibly; reading is visible
  expect_invisible(urq_threads(3))
  expect_identical(urq_threads(4), 3L)
  expect_visible(urq_threads())
  expect_identical(urq_threads(), 4L)
  threads_routine(old)
})

# The processors of the affinity mask, as the routine counts them.
processors <- function() {
  m <- parallel::mcaffinity()
  if (length(m)) length(m) else parallel::detectCores()
}

test_that("a count far beyond the processors is capped, by the routine too", {
  old <- threads_routine(NULL)
  on.exit(threads_routine(old))
  cap <- 4L * processors()
  expect_warning(urq_threads(1e5), sprintf("capped at %d", cap), fixed = TRUE)
  expect_identical(threads_routine(NULL), cap)
  expect_silent(urq_threads(cap))
  expect_identical(threads_routine(100000L), cap)
  expect_error(urq_threads(2.5), "n must be a single whole number", fixed = TRUE)
})

test_that("the limit of cores on load follows OMP_THREAD_LIMIT and R CMD check", {
  limit <- urquel:::core_limit
  big <- .Machine$integer.max
  cases <- list(
    list(c("", ""), big),
    list(c("3", ""), 3L),
    list(c("0", ""), big),         # not a limit
    list(c("many", ""), big),
    list(c("", "TRUE"), 2L),
    list(c("", "true"), 2L),
    list(c("", "warn"), 2L),       # any other non-empty value limits too
    list(c("", "false"), big),
    list(c("", "FALSE"), big),
    list(c("1", "TRUE"), 1L),
    list(c("8", "TRUE"), 2L)
  )
  for (case in cases) expect_identical(limit(case[[1]]), case[[2]], info = paste(case[[1]], collapse = "|"))
})

test_that("a fresh session under R CMD check's core limit starts with at most 2 workers", {
  rscript <- file.path(R.home("bin"), "Rscript")
  lib <- dirname(system.file(package = "urquel"))
  run <- function(env) {
    out <- system2(rscript, c("-e", shQuote(sprintf(
      "cat(urquel::urq_threads())"))), stdout = TRUE, env = c(sprintf("R_LIBS=%s", lib), env))
    as.integer(out)
  }
  expect_identical(run(c("_R_CHECK_LIMIT_CORES_=TRUE", "URQ_NTHREADS=6", "OMP_THREAD_LIMIT=64")), 2L)
  expect_identical(run(c("OMP_THREAD_LIMIT=3", "URQ_NTHREADS=6", "_R_CHECK_LIMIT_CORES_=false")), 3L)
  expect_identical(run(c("URQ_NTHREADS=1", "_R_CHECK_LIMIT_CORES_=TRUE", "OMP_THREAD_LIMIT=64")), 1L)
})

test_that("the default follows the affinity mask and OMP_THREAD_LIMIT; a bad URQ_NTHREADS is named once", {
  rscript <- file.path(R.home("bin"), "Rscript")
  lib <- dirname(system.file(package = "urquel"))
  # the count and every warning of loading, in a fresh session
  run <- function(env, prefix = NULL) {
    code <- "r <- withCallingHandlers(urquel::urq_threads(), warning = function(w) {
      cat('W:', conditionMessage(w), '\\n'); invokeRestart('muffleWarning')}); cat(r, '\\n')"
    cmd <- if (is.null(prefix)) rscript else prefix[1]
    args <- c(if (!is.null(prefix)) c(prefix[-1], rscript), "-e", shQuote(code))
    system2(cmd, args, stdout = TRUE, env = c(sprintf("R_LIBS=%s", lib), "_R_CHECK_LIMIT_CORES_=false", env))
  }
  p <- processors()
  rows <- list(
    list(env = c("URQ_NTHREADS=", "OMP_THREAD_LIMIT="), workers = p, warning = NULL),
    list(env = c("URQ_NTHREADS=abc", "OMP_THREAD_LIMIT="), workers = p,
         warning = 'URQ_NTHREADS = "abc" is not a positive whole number and is ignored'),
    list(env = c("URQ_NTHREADS=5x", "OMP_THREAD_LIMIT="), workers = p,
         warning = 'URQ_NTHREADS = "5x" is not a positive whole number'),
    list(env = c("URQ_NTHREADS=0", "OMP_THREAD_LIMIT="), workers = p,
         warning = 'URQ_NTHREADS = "0" is not a positive whole number'),
    list(env = c("URQ_NTHREADS=100000", "OMP_THREAD_LIMIT="), workers = 4L * p,
         warning = sprintf("URQ_NTHREADS = 100000 is capped at %d worker threads", 4L * p)),
    list(env = c("URQ_NTHREADS=", "OMP_THREAD_LIMIT=1"), workers = 1L, warning = NULL))
  for (r in rows) {
    out <- run(r$env)
    w <- grep("^W:", out, value = TRUE)
    expect_identical(as.integer(out[length(out)]), as.integer(r$workers), info = paste(r$env, collapse = " "))
    if (is.null(r$warning)) expect_length(w, 0L)
    else {
      expect_length(w, 1L)
      expect_match(w, r$warning, fixed = TRUE)
    }
  }
  taskset <- Sys.which("taskset")
  if (nzchar(taskset) && p >= 2L) {
    out <- run(c("URQ_NTHREADS=", "OMP_THREAD_LIMIT="), c(taskset, "-c", paste(parallel::mcaffinity()[1:2] - 1L, collapse = ",")))
    expect_identical(as.integer(out[length(out)]), 2L)
  }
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
