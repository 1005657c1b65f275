# Moments of the local-to-unity Dickey-Fuller t-statistic
#
# The first p moments E[S^k] of S = (A - c0 B) / sqrt(B), the limit of the Dickey-Fuller t-ratio for the
# hypothesis c = c0 when the true local-to-unity parameter is c, with an error estimate for each. The
# engine's Cauchy circles carry orders up to 63; p is refused above that before anything is allocated.
# The case, c, c0 and g0 are recycled; a parameter row that the engine refuses gives NA with one warning.
urq_moments <- function(p, case, c, c0 = 0, g0 = 0, stat = FALSE, model = NULL) {
  p <- arg_whole(p, "p")
  if (p <= 0L) stop("p must be a positive integer", call. = FALSE)
  if (p > 63L) stop("p must be at most 63 (moments of order 64 and above are not available)", call. = FALSE)
  case <- case_or_old(if (missing(case)) NULL else case, model, "model", "urq_moments")
  cs <- tryCatch(arg_case_vec(case, setdiff(case_table$case, "DG")), error = function(e) {
    if (any(suppressWarnings(tryCatch(arg_case_vec(case)$case, error = function(e2) "")) == "DG"))
      stop("the moments are not available for the GLS-detrended case DG", call. = FALSE)
    stop(e)
  })
  stat <- arg_flag(stat, "stat")
  if (stat) {
    if (is.character(case) && any(!cs$stat))
      stop(sprintf("stat = TRUE contradicts case %s (a fixed start); name the stationary case instead",
                   cs$case[!cs$stat][1]), call. = FALSE)
    cs$case <- case_table$case[match(paste(cs$model, TRUE), paste(case_table$model, case_table$stat))]
    if (anyNA(cs$case)) stop("the GLS-detrended case DG has no stationary start", call. = FALSE)
  }
  pars <- list(case = match(cs$case, case_table$case), c = as.vector(arg_points(c, "c")),
               c0 = as.vector(arg_points(c0, "c0")), g0 = as.vector(arg_points(g0, "g0")))
  g <- param_groups(0, pars, function(x, par) {
    row <- case_table[par$case, ]
    .Call(urq_r_moments, p, row$model, par$c, par$c0, par$g0, as.integer(row$stat))
  }, "urq_moments", c(case = "case", c = "c", c0 = "c0", g0 = "g0"))
  n <- length(g$x)
  mom <- err <- matrix(NA_real_, n, p)
  for (k in seq_along(g$index)) if (!is.null(g$results[[k]])) {
    i <- g$index[[k]]
    mom[i, ] <- rep(g$results[[k]][[1]], each = length(i))
    err[i, ] <- rep(g$results[[k]][[2]], each = length(i))
  }
  if (n == 1L) return(list(moments = mom[1, ], errors = err[1, ]))
  list(moments = mom, errors = err)
}
