# The point-optimal statistic P_T of a unit root against the local alternative cbar, in its local-to-unity
# limit. With J the Ornstein-Uhlenbeck process of parameter c started at 0:
#   constant (case DK): P_T -> cbar^2 B - cbar J(1)^2,                 B = int J^2,
#   trend    (case DG): P_T -> cbar^2 B_g + (1 - cbar) J_g(1)^2,       J_g the GLS-detrended process.
# Ito's formula gives J(1)^2 = 2A + 1 for A = int J dJ (and likewise J_g(1)^2 = 2 A_g + 1), so P_T is an
# increasing affine function of the combination L = A - aB:
#   DK: P_T = -2 cbar L - cbar,             a = cbar / 2,
#   DG: P_T = 2 (1 - cbar) L + (1 - cbar),  a = cbar^2 / (2 (cbar - 1)),
# and P(P_T <= p) = P(L <= b(p)) is the point-optimal law of plincomb. Both limits are non-negative.

pt_cases <- c("DK", "DG")

# The alternative of the classical tests: cbar = -7 with a constant, -13.5 with a trend.
pt_cbar_default <- function(case) if (case == "DK") -7 else -13.5

# The case name and the checked design constant (a single finite negative number).
pt_setting <- function(case, cbar) {
  case <- arg_case(case, pt_cases)$case
  if (is.null(cbar)) cbar <- pt_cbar_default(case)
  list(case = case, cbar = arg_cbar(cbar))
}

# P(P_T <= q) at the points q recycled with the process parameter c.
pt_law <- function(q, s, c, what = "ppt") {
  cb <- s$cbar
  if (s$case == "DK")
    lincdf_groups((q + cb) / (-2 * cb), list(a = cb / 2, c = as.vector(c)), 1L, 0, what, c(c = "c"))$values
  else
    lincdf_groups((q - 1 + cb) / (2 * (1 - cb)), list(a = cb^2 / (2 * (cb - 1)), c = as.vector(c)), 4L, cb,
                  what, c(c = "c"))$values
}

ppt <- function(q, case = "DK", c = 0, cbar = NULL, lower.tail = TRUE, log.p = FALSE) {
  q <- arg_points(q, "q")
  s <- pt_setting(case, cbar)
  c <- arg_points(c, "c")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  v <- pt_law(q, s, c)
  prob_out(v, shape_source(q, v), lower.tail, log.p)
}

# Quantiles of all probabilities of one c together by the bracketing regula falsi of root_search: every
# round is one call of the law at all the open points, so the characteristic function is prepared once
# per round rather than once per point and round. The law is accurate to about 1e-13, so a bracket of
# 1e-11 in q leaves an error below the law's own for any density above 0.01. The law is 0 below 0, where
# the search's first bracket lies. p is recycled with c.
pt_quantile <- function(p, s, c, tol = 1e-11, what = "qpt") {
  g <- param_groups(p, list(c = as.vector(c)), function(pi, par) {
    q <- rep(NA_real_, length(pi))
    q[!is.na(pi) & pi <= 0] <- 0
    q[!is.na(pi) & pi >= 1] <- Inf
    inner <- which(!is.na(pi) & pi > 0 & pi < 1)
    if (length(inner)) {
      # a refused c fails on the first call of the law, before the search
      pt_law_strict(0.5, s, par$c)
      q[inner] <- root_search(function(x) pt_law(x, s, par$c, what), pi[inner], tol)$x
    }
    list(q)
  }, what, c(c = "c"))
  gather_groups(g)
}

# The law at one point and one c, failing (not NA) when the engine refuses c.
pt_law_strict <- function(q, s, c) {
  cb <- s$cbar
  if (s$case == "DK") .Call(urq_r_lincdf, (q + cb) / (-2 * cb), cb / 2, 1L, c, 0)
  else .Call(urq_r_lincdf, (q - 1 + cb) / (2 * (1 - cb)), cb^2 / (2 * (cb - 1)), 4L, c, cb)
}

qpt <- function(p, case = "DK", c = 0, cbar = NULL, lower.tail = TRUE, log.p = FALSE) {
  p <- arg_points(p, "p")
  s <- pt_setting(case, cbar)
  c <- arg_points(c, "c")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  v <- pt_quantile(prob_in(p, lower.tail, log.p), s, c)
  shape_like(v, shape_source(p, v))
}

# Local power P_c(P_T < k) of the test that rejects below its critical value k at c = 0; -Inf gives 1.
pt_power <- function(c, case = "DK", alpha = 0.05, cbar = NULL) {
  c <- arg_points(c, "c")
  s <- pt_setting(case, cbar)
  alpha <- arg_prob(alpha, "alpha")
  k <- pt_quantile(alpha, s, 0)
  v <- rep(NA_real_, length(c))
  inf <- !is.na(c) & c == -Inf
  v[inf] <- 1
  if (any(!inf)) v[!inf] <- pt_law(rep(k, sum(!inf)), s, c[!inf], "pt_power")
  shape_like(v, c)
}
