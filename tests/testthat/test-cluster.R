# Grids spread over a cluster of R processes give the serial values bit for bit.

test_that("a two-worker PSOCK cluster gives the serial tables and curves", {
  # R CMD check on CRAN (no NOT_CRAN) may not start processes; every other run does the test
  if (nzchar(Sys.getenv("_R_CHECK_PACKAGE_NAME_")) && !identical(Sys.getenv("NOT_CRAN"), "true"))
    skip("On CRAN")
  skip_if_not_installed("parallel")
  cl <- parallel::makePSOCKcluster(2)
  on.exit(parallel::stopCluster(cl))
  # one engine thread per worker keeps the test to the two cores it may have; the function is made in the
  # global environment, so that sending it does not load the package on the worker from whatever library
  # the worker finds first (an older installation, say) before the package's own set-up names the one
  # this session uses
  one_thread <- function() Sys.setenv(URQ_NTHREADS = "1")
  environment(one_thread) <- globalenv()
  parallel::clusterCall(cl, one_thread)
  runs <- list(
    function(cl) adf_table(case = c("DU", "SU"), c = c(0, -4), probs = 0.05, cl = cl),
    function(cl) pt_table(c = c(0, -3), probs = 0.05, cl = cl),
    function(cl) adfmax_table(case = "DT", c = c(0, -6), probs = 0.05, cl = cl),
    function(cl) power_curves("DU", c = c(-1, -6), cl = cl)
  )
  for (run in runs) expect_identical(run(cl), run(NULL))
  # the workers loaded the package and computed there
  w <- parallel::clusterCall(cl, function()
    list(pid = Sys.getpid(), loaded = "urquel" %in% loadedNamespaces()))
  expect_false(any(vapply(w, `[[`, 0L, "pid") == Sys.getpid()))
  expect_true(all(vapply(w, `[[`, FALSE, "loaded")))
})
