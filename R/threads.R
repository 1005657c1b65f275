# Worker threads of the engine
#
# Reads or sets the number of operating-system threads that each computation uses. Threads beyond the
# processors only take turns on them, and each costs a stack: the routine caps a count at four times the
# processors that the process may run on (its CPU affinity mask), and this function says so.
urq_threads <- function(n = NULL) {
  if (is.null(n)) return(.Call(urq_r_threads, NULL))
  n <- arg_whole(n, "n")
  if (n <= 0L) stop("n must be a positive integer", call. = FALSE)
  old <- .Call(urq_r_threads, NULL)
  set <- .Call(urq_r_threads, n)
  if (set < n)
    warning(sprintf("n = %d is capped at %d, four times the %d processors available", n, set, set %/% 4L),
            call. = FALSE)
  invisible(old)
}
