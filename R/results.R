# Results of the user functions, in the conventions of R's own distributions: probabilities clamped to
# [0, 1] (the engine's quadrature can overshoot by rounding, e.g. 1 - p = -1.6e-11), the upper tail and
# logarithms on request, NA in gives NA out, and the attributes (names, dim) of the first argument kept.

# p: lower-tail probabilities from the engine; x: the points the user passed.
prob_out <- function(p, x, lower.tail = TRUE, log.p = FALSE) {
  p <- pmin(pmax(p, 0), 1)
  if (!lower.tail) p <- 1 - p
  if (log.p) p <- log(p)
  shape_like(p, x)
}

# Densities clamped at 0, with log on request.
density_out <- function(d, x, log = FALSE) {
  d <- pmax(d, 0)
  if (log) d <- log(d)
  shape_like(d, x)
}

# NA (not NaN) wherever the input was NA, and the input's names and dim.
shape_like <- function(v, x) {
  v[is.na(x) & !is.nan(x)] <- NA_real_
  attributes(v) <- attributes(x)
  v
}

# The probabilities p that the user passed, as lower-tail probabilities on the natural scale.
prob_in <- function(p, lower.tail = TRUE, log.p = FALSE) {
  if (log.p) p <- exp(p)
  if (!lower.tail) p <- 1 - p
  p
}

# One warning per call for results that came back NaN from finite input.
warn_nan <- function(v, x, what) {
  bad <- is.nan(v) & !is.na(x)
  if (any(bad))
    warning(sprintf("%s: NaN at %d point%s (%s)", what, sum(bad), if (sum(bad) > 1L) "s" else "",
                    paste(format(x[bad][seq_len(min(5L, sum(bad)))]), collapse = ", ")), call. = FALSE)
  invisible(v)
}
