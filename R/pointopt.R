# Point-optimal statistics of the local-to-unity model with a zero start: the distribution function of the
# linear combination A - a B of the numerator A and denominator B of the Dickey-Fuller statistic (cases DK
# and DG), that of B = int J^2 (case DK), and the Gaussian power envelope. The engine inverts the
# characteristic function by the Gil-Pelaez formula; these wrappers check the arguments and call it.

# The engine's values, with the attributes (names, dim) of the points.
pointopt_values <- function(p, q, lower.tail) {
  if (!lower.tail) p <- 1 - p
  attributes(p) <- attributes(q)
  p
}

plincomb <- function(q, a, c = 0, model = 1, cbar = -13.5, lower.tail = TRUE) {
  q <- arg_points(q, "q")
  a <- arg_number(a, "a", finite = TRUE)
  c <- arg_number(c, "c", finite = TRUE)
  model <- arg_whole(model, "model")
  cbar <- arg_number(cbar, "cbar", finite = TRUE)
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  p <- .Call(urq_r_lincdf, q, a, model, c, cbar)
  pointopt_values(p, q, lower.tail)
}

pintsq <- function(q, c = 0, lower.tail = TRUE) {
  q <- arg_points(q, "q")
  c <- arg_number(c, "c", finite = TRUE)
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  p <- .Call(urq_r_lincdf, q, NaN, 1L, c, 0)
  pointopt_values(p, q, lower.tail)
}

power_envelope <- function(cbar, model = 1, alpha = 0.05) {
  cbar <- arg_points(cbar, "cbar")
  model <- arg_whole(model, "model")
  if (!is.numeric(alpha) || length(alpha) != 1L || !is.finite(alpha) || alpha <= 0 || alpha >= 1)
    stop("alpha must be a single number strictly between 0 and 1", call. = FALSE)
  p <- .Call(urq_r_envelope, cbar, model, as.double(alpha))
  attributes(p) <- attributes(cbar)
  p
}
