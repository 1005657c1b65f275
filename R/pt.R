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

# The law is asked at x = L + 1/2 = P_T / (-2 cbar) (DK) or P_T / (2 (1 - cbar)) (DG), a product of q
# with one rounding: forming b = x - 1/2 instead would space the points by 5.6e-17, coarser than the law
# itself in case DG near cbar = 0 (its width goes like cbar^2: 4e-12 at cbar = -1e-5).
# Case DG with |cbar| below pt_dg_small: P_T / cbar^2 = B_g + (1 - cbar) V(1)^2 / cbar^2 differs from the
# law of B_g at cbar = 0 (the combination a = -1 with the GLS constant 0, where V(1) = 0) by O(cbar^2),
# 2e-12 at |cbar| = 1e-5; that limit stands in for the law, whose own width (cbar^2) passes the engine's
# reach below |cbar| near 1e-10.
pt_dg_small <- 1e-5
pt_limit <- function(s) s$case == "DG" && s$cbar > -pt_dg_small
# x of the points q, and of the points z = q / pt_scale(s) of the quantile search (exact when the scale
# cancels, and free of the underflow of cbar^2 for |cbar| below 1e-154).
pt_x <- function(q, s) {
  if (s$case == "DK") return(q / (-2 * s$cbar))
  if (!pt_limit(s)) return(q / (2 * (1 - s$cbar)))
  x <- q / s$cbar^2
  x[!is.na(q) & q == 0] <- 0
  x
}
pt_xz <- function(z, s) {
  sc <- pt_scale(s)
  if (s$case == "DK") return(if (sc < 1) z / 2 else z / (-2 * s$cbar))
  if (pt_limit(s)) z else z * sc / (2 * (1 - s$cbar))
}
pt_a <- function(s) {
  if (s$case == "DK") s$cbar / 2 else if (pt_limit(s)) -1 else s$cbar^2 / (2 * (s$cbar - 1))
}
pt_model <- function(s) if (s$case == "DK") 1L else 4L
pt_gls <- function(s) if (s$case == "DK" || pt_limit(s)) 0 else s$cbar

# P(P_T <= q) at the points q recycled with the process parameter c; pt_law_x at the points x.
# upper: P(P_T > q), from the engine's upper tail.
pt_law <- function(q, s, c, what = "ppt", upper = FALSE) pt_law_x(pt_x(q, s), s, c, what, upper)
pt_law_x <- function(x, s, c, what, upper = FALSE) {
  lincdf_groups(x, list(a = pt_a(s), c = as.vector(c)), pt_model(s), pt_gls(s), what, c(c = "c"),
                shifted = TRUE, upper = upper)$values
}

# The scale of P_T: -cbar (DK) and cbar^2 (DG) as cbar -> 0, where P_T / scale tends to J(1)^2 and to the
# integrated square of the detrended process; 1 from |cbar| = 1 on.
pt_scale <- function(s) if (s$case == "DK") min(1, -s$cbar) else min(1, s$cbar^2)

ppt <- function(q, case = "DK", c = 0, cbar = NULL, lower.tail = TRUE, log.p = FALSE) {
  q <- arg_points(q, "q")
  s <- pt_setting(case, cbar)
  c <- arg_points(c, "c")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  v <- pt_law(q, s, c, upper = !lower.tail)
  prob_out(v, shape_source(q, v), TRUE, log.p)
}

# Quantiles of all probabilities of one c together by the bracketing regula falsi of root_search: every
# round is one call of the law at all the open points, so the characteristic function is prepared once
# per round rather than once per point and round. The search runs in q / pt_scale(s), so that the law has
# a width of order one there however near cbar is to 0. The law is accurate to about 1e-13, so a bracket
# of 1e-11 leaves an error below the law's own for any density (of q / scale) above 0.01. The law is 0
# below 0, where the search's first bracket lies. p is recycled with c.
pt_quantile <- function(p, s, c, tol = 1e-11, what = "qpt") {
  sc <- pt_scale(s)
  g <- param_groups(p, list(c = as.vector(c)), function(pi, par) {
    q <- rep(NA_real_, length(pi))
    q[!is.na(pi) & pi <= 0] <- 0
    q[!is.na(pi) & pi >= 1] <- Inf
    inner <- which(!is.na(pi) & pi > 0 & pi < 1)
    if (length(inner)) {
      # a refused c fails on the first call of the law, before the search
      pt_law_strict(0.5, s, par$c)
      q[inner] <- sc * root_search(function(z) pt_law_x(pt_xz(z, s), s, par$c, what), pi[inner], tol)$x
    }
    list(q)
  }, what, c(c = "c"))
  gather_groups(g)
}

# The law at one point and one c, failing (not NA) when the engine refuses c.
pt_law_strict <- function(q, s, c) .Call(urq_r_lincdf_shifted, pt_x(q, s), pt_a(s), pt_model(s), c, pt_gls(s), 0L)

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
