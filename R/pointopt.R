# Point-optimal statistics of the local-to-unity model with a zero start: the distribution function of the
# linear combination A - a B of the numerator A and denominator B of the Dickey-Fuller statistic (cases DK
# and DG), that of B = int J^2 (case DK), and the Gaussian power envelope. The engine inverts the
# characteristic function by the Gil-Pelaez formula; these wrappers check the arguments and call it.

pointopt_number <- function(x, name) {
  if (!is.numeric(x) || length(x) != 1L || !is.finite(x))
    stop(sprintf("%s must be a single finite number", name), call. = FALSE)
  as.double(x)
}

pointopt_whole <- function(x, name) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x != round(x) || abs(x) > .Machine$integer.max)
    stop(sprintf("%s must be a single whole number", name), call. = FALSE)
  as.integer(x)
}

pointopt_points <- function(x, name) {
  if (!is.numeric(x)) stop(sprintf("%s must be a numeric vector", name), call. = FALSE)
  storage.mode(x) <- "double"
  x
}

pointopt_flag <- function(x, name) {
  if (!is.logical(x) || length(x) != 1L || is.na(x))
    stop(sprintf("%s must be TRUE or FALSE", name), call. = FALSE)
  x
}

# The engine's values, with the attributes (names, dim) of the points.
pointopt_values <- function(p, q, lower.tail) {
  if (!lower.tail) p <- 1 - p
  attributes(p) <- attributes(q)
  p
}

plincomb <- function(q, a, c = 0, model = 1, cbar = -13.5, lower.tail = TRUE) {
  q <- pointopt_points(q, "q")
  a <- pointopt_number(a, "a")
  c <- pointopt_number(c, "c")
  model <- pointopt_whole(model, "model")
  cbar <- pointopt_number(cbar, "cbar")
  lower.tail <- pointopt_flag(lower.tail, "lower.tail")
  p <- .Call(urq_r_lincdf, q, a, model, c, cbar)
  pointopt_values(p, q, lower.tail)
}

pintsq <- function(q, c = 0, lower.tail = TRUE) {
  q <- pointopt_points(q, "q")
  c <- pointopt_number(c, "c")
  lower.tail <- pointopt_flag(lower.tail, "lower.tail")
  p <- .Call(urq_r_lincdf, q, NaN, 1L, c, 0)
  pointopt_values(p, q, lower.tail)
}

power_envelope <- function(cbar, model = 1, alpha = 0.05) {
  cbar <- pointopt_points(cbar, "cbar")
  model <- pointopt_whole(model, "model")
  if (!is.numeric(alpha) || length(alpha) != 1L || !is.finite(alpha) || alpha <= 0 || alpha >= 1)
    stop("alpha must be a single number strictly between 0 and 1", call. = FALSE)
  p <- .Call(urq_r_envelope, cbar, model, as.double(alpha))
  attributes(p) <- attributes(cbar)
  p
}
