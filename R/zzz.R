# The worker count on load. The engine's own choice (URQ_NTHREADS, else every logical processor) is kept
# unless the session limits its cores: OMP_THREAD_LIMIT, the limit of the threads of parallel code, and
# _R_CHECK_LIMIT_CORES_, which R CMD check sets (--as-cran) to hold packages to 2 cores.
.onLoad <- function(libname, pkgname) {
  cap <- core_limit()
  if (.Call(urq_r_threads, NULL) > cap) .Call(urq_r_threads, cap)
  invisible(NULL)
}

# The largest worker count that the environment allows (.Machine$integer.max when it sets no limit).
core_limit <- function(env = Sys.getenv(c("OMP_THREAD_LIMIT", "_R_CHECK_LIMIT_CORES_"), unset = "")) {
  cap <- .Machine$integer.max
  omp <- suppressWarnings(as.numeric(env[[1]]))
  if (!is.na(omp) && omp >= 1) cap <- min(cap, floor(omp))
  check <- env[[2]]
  if (nzchar(check) && tolower(check) != "false") cap <- min(cap, 2)
  as.integer(cap)
}
