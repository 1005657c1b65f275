# Moments of the local-to-unity Dickey-Fuller t-statistic
#
# The first p moments E[S^k] of S = (A - c0 B) / sqrt(B), the limit of the Dickey-Fuller t-ratio for the
# hypothesis c = c0 when the true local-to-unity parameter is c, with an error estimate for each.
urq_moments <- function(p, model, c, c0 = 0, g0 = 0, stat = FALSE) {
  p <- arg_whole(p, "p")
  model <- arg_whole(model, "model")
  stat <- arg_flag(stat, "stat")
  res <- .Call(urq_r_moments, p, model, arg_number(c, "c"), arg_number(c0, "c0"), arg_number(g0, "g0"),
               as.integer(stat))
  list(moments = res[[1]], errors = res[[2]])
}
