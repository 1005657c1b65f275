#' Moments of the local-to-unity Dickey-Fuller t-statistic
#'
#' The first p moments E[S^k] of S = (A - c0 B) / sqrt(B), the limit of the Dickey-Fuller t-ratio for the
#' hypothesis c = c0 when the true local-to-unity parameter is c, with an error estimate for each.
urq_moments <- function(p, model, c, c0 = 0, g0 = 0, stat = FALSE) {
  whole <- function(x, name) {
    if (!is.numeric(x) || length(x) != 1L || is.na(x) || x != round(x))
      stop(sprintf("%s must be a single whole number", name), call. = FALSE)
    as.integer(x)
  }
  real <- function(x, name) {
    if (!is.numeric(x) || length(x) != 1L)
      stop(sprintf("%s must be a single number", name), call. = FALSE)
    as.double(x)
  }
  p <- whole(p, "p")
  model <- whole(model, "model")
  if (!is.logical(stat) || length(stat) != 1L || is.na(stat))
    stop("stat must be TRUE or FALSE", call. = FALSE)
  res <- .Call(urq_r_moments, p, model, real(c, "c"), real(c0, "c0"), real(g0, "g0"), as.integer(stat))
  list(moments = res[[1]], errors = res[[2]])
}
