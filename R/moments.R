# Moments of the local-to-unity Dickey-Fuller t-statistic
#
# The first p moments E[S^k] of S = (A - c0 B) / sqrt(B), the limit of the Dickey-Fuller t-ratio for the
# hypothesis c = c0 when the true local-to-unity parameter is c, with an error estimate for each. The
# engine's Cauchy circles carry orders up to 63; p is refused above that before anything is allocated.
urq_moments <- function(p, model, c, c0 = 0, g0 = 0, stat = FALSE) {
  p <- arg_whole(p, "p")
  if (p <= 0L) stop("p must be a positive integer", call. = FALSE)
  if (p > 63L) stop("p must be at most 63 (moments of order 64 and above are not available)", call. = FALSE)
  case <- arg_case(model, name = "model")
  stat <- arg_flag(stat, "stat")
  if (stat && !case$stat) {
    if (is.character(model))
      stop(sprintf("stat = TRUE contradicts case %s (a fixed start); name the stationary case instead",
                   case$case), call. = FALSE)
    case$stat <- TRUE
  }
  res <- .Call(urq_r_moments, p, case$model, arg_number(c, "c"), arg_number(c0, "c0"), arg_number(g0, "g0"),
               as.integer(case$stat))
  list(moments = res[[1]], errors = res[[2]])
}
