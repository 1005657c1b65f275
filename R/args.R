# Argument checks shared by the user functions. Each names the argument in its message and returns the
# value in the type that the .Call routines require (integer, double or logical).

arg_whole <- function(x, name) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x != round(x) || abs(x) > .Machine$integer.max)
    stop(sprintf("%s must be a single whole number", name), call. = FALSE)
  as.integer(x)
}

# finite = FALSE lets NA, NaN and infinite values through, for the engine to refuse with its own message.
arg_number <- function(x, name, finite = FALSE) {
  if (!is.numeric(x) || length(x) != 1L || (finite && !is.finite(x)))
    stop(sprintf("%s must be a single %snumber", name, if (finite) "finite " else ""), call. = FALSE)
  as.double(x)
}

# At most 2^30 - 1 points, the engine's count being an int with room for its own index arithmetic.
arg_points <- function(x, name) {
  # A logical vector of NA only (the type of a bare NA) is missing data, as it is for pnorm.
  if (is.logical(x) && all(is.na(x))) storage.mode(x) <- "double"
  if (!is.numeric(x)) stop(sprintf("%s must be a numeric vector", name), call. = FALSE)
  if (length(x) > 1073741823)
    stop(sprintf("%s is too long (at most 2^30 - 1 points per call)", name), call. = FALSE)
  storage.mode(x) <- "double"
  x
}

# Probabilities strictly inside (0, 1): one number (arg_prob) or a nonempty vector (arg_probs).
arg_prob <- function(x, name) {
  if (!is.numeric(x) || length(x) != 1L || !is.finite(x) || x <= 0 || x >= 1)
    stop(sprintf("%s must be a single number strictly between 0 and 1", name), call. = FALSE)
  as.double(x)
}

arg_probs <- function(x, name) {
  if (!is.numeric(x) || !length(x) || anyNA(x) || any(x <= 0 | x >= 1))
    stop(sprintf("%s must be numbers strictly between 0 and 1", name), call. = FALSE)
  as.double(x)
}

arg_flag <- function(x, name) {
  if (!is.logical(x) || length(x) != 1L || is.na(x))
    stop(sprintf("%s must be TRUE or FALSE", name), call. = FALSE)
  x
}
