# Worker threads of the engine
#
# Reads or sets the number of operating-system threads that each computation uses.
urq_threads <- function(n = NULL) {
  if (!is.null(n)) n <- arg_whole(n, "n")
  .Call(urq_r_threads, n)
}
