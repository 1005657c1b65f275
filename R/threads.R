# Worker threads of the engine
#
# Reads or sets the number of operating-system threads that each computation uses. Threads beyond the
# processors only take turns on them, and each costs a stack: a count above four times the processors is
# capped there.
urq_threads <- function(n = NULL) {
  if (is.null(n)) return(.Call(urq_r_threads, NULL))
  n <- arg_whole(n, "n")
  if (n <= 0L) stop("n must be a positive integer", call. = FALSE)
  cap <- thread_cap()
  if (n > cap) {
    warning(sprintf("n = %d is capped at %d, four times the %d logical processors", n, cap, cap %/% 4L),
            call. = FALSE)
    n <- cap
  }
  old <- .Call(urq_r_threads, NULL)
  .Call(urq_r_threads, n)
  invisible(old)
}

# Four times the logical processors (processors unknown: one).
thread_cap <- function() {
  p <- parallel::detectCores(logical = TRUE)
  4L * if (is.na(p) || p < 1) 1L else as.integer(p)
}
