# Ctrl-C during a long computation: an R child process evaluating a minute of point-by-point sums is sent
# SIGINT once it is under way. The engine stops at its next poll, returns through its C++ frames, and R
# raises its own interrupt, which the child's tryCatch(interrupt = ) receives; the child then computes
# again with the same result as before. The waits are guards against a hang, not measurements.
test_that("an interrupt stops a long computation and R goes on", {
  skip_on_os("windows")  # no SIGINT to send
  dir <- tempfile("urq-interrupt")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  pidfile <- file.path(dir, "pid")
  outfile <- file.path(dir, "out")
  script <- file.path(dir, "child.R")
  # a = 0 is summed point by point: 1e5 points of 1 to 2 ms of CPU each, about a minute on 2 workers.
  # each file is written aside and renamed, so that it appears complete
  writeLines(c(
    "put <- function(text, file) { writeLines(text, paste0(file, '~')); file.rename(paste0(file, '~'), file) }",
    "library(urquel)",
    "urq_threads(2)",
    "before <- plincomb(c(-0.2, 0.3), a = 0)",
    sprintf("put(as.character(Sys.getpid()), '%s')", pidfile),
    "r <- tryCatch({ plincomb(seq(-0.49, 40, length.out = 1e5), a = 0); 'finished' },",
    "              interrupt = function(e) 'interrupted')",
    "after <- plincomb(c(-0.2, 0.3), a = 0)",
    sprintf("put(c(r, identical(before, after)), '%s')", outfile)
  ), script)
  rscript <- file.path(R.home("bin"), "Rscript")
  lib <- dirname(system.file(package = "urquel"))
  system2(rscript, c("--vanilla", shQuote(script)), wait = FALSE, stdout = FALSE, stderr = FALSE,
          env = sprintf("R_LIBS=%s", lib))
  wait_for <- function(file, seconds) {
    deadline <- Sys.time() + seconds
    while (!file.exists(file) && Sys.time() < deadline) Sys.sleep(0.05)
    file.exists(file)
  }
  expect_true(wait_for(pidfile, 60))
  pid <- as.integer(readLines(pidfile))
  Sys.sleep(1)
  tools::pskill(pid, tools::SIGINT)
  done <- wait_for(outfile, 30)
  if (!done) tools::pskill(pid, tools::SIGKILL)
  expect_true(done)
  if (done) expect_identical(readLines(outfile), c("interrupted", "TRUE"))
})
