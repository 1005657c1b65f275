# The worker count on load. The engine's own choice (URQ_NTHREADS, else one per processor of the CPU
# affinity mask within OMP_THREAD_LIMIT) is kept unless the session limits its cores: OMP_THREAD_LIMIT,
# the limit of the threads of parallel code, and _R_CHECK_LIMIT_CORES_, which R CMD check sets
# (--as-cran) to hold packages to 2 cores. A URQ_NTHREADS that the engine ignores (not a positive whole
# number) or caps gets one warning here.
.onLoad <- function(libname, pkgname) {
  w <- .Call(urq_r_threads, NULL)
  msg <- nthreads_note(Sys.getenv("URQ_NTHREADS", unset = ""), w)
  if (!is.null(msg)) warning(msg, call. = FALSE)
  cap <- core_limit()
  if (w > cap) .Call(urq_r_threads, cap)
  invisible(NULL)
}

# The warning for the value v of URQ_NTHREADS when the engine, which chose w workers, ignored or capped
# it; NULL when v is unset, empty or taken as it is. The engine's rule: decimal digits only, at least 1.
nthreads_note <- function(v, w) {
  if (!nzchar(v)) return(NULL)
  if (!grepl("^[0-9]+$", v) || as.numeric(v) < 1)
    return(sprintf("URQ_NTHREADS = \"%s\" is not a positive whole number and is ignored; %d worker thread%s",
                   v, w, if (w > 1L) "s" else ""))
  if (as.numeric(v) > w)
    return(sprintf("URQ_NTHREADS = %s is capped at %d worker threads, four times the processors available",
                   v, w))
  NULL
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
