#' Worker threads of the engine
#'
#' Reads or sets the number of operating-system threads that each computation uses.
urq_threads <- function(n = NULL) {
  if (!is.null(n)) {
    if (is.numeric(n) && length(n) == 1L && !is.na(n) && n == round(n)) n <- as.integer(n)
  }
  .Call(urq_r_threads, n)
}
