# The local-to-unity distribution of the ADFmax statistic max(A/sqrt(B), (-A - 1)/sqrt(B)), the larger of
# the Dickey-Fuller t-ratios of the regression forward and backward in time, cases DU, DT, SU and ST:
# density and distribution function by the engine's two-sided double integral (the tails asked for by
# lower.tail and log.p computed as such: deep tails keep their relative accuracy), quantiles by a
# safeguarded root search on the logarithm of the tail the probability is given for.

adfmax_cases <- c("DU", "DT", "SU", "ST")

# The engine's density (kind 1), distribution function (kind 2), 1 - F (3), log F (4) or log(1 - F) (5)
# at x, recycled with c; one warning for
# the values whose error estimate exceeds the engine's flag tolerance (1e-10) or that are not finite.
adfmax_dist <- function(kind, x, case, c, what, exact = FALSE) {
  pars <- adfmax_pars(case, c)
  exact <- as.integer(arg_flag(exact, "exact"))
  g <- param_groups(x, pars, function(xi, p) {
    row <- case_table[p$case, ]
    r <- .Call(urq_r_adfmax, kind, xi, row$model, p$c, as.integer(row$stat), exact)
    list(r[[1]], sum(r[[3]] != 0L))
  }, what, c(case = "case", c = "c"))
  warn_accuracy(what, group_count(g, 2L), character(),
                "with an error estimate above 1e-10 or not finite")
  v <- gather_groups(g)
  warn_nan(v, g$x, what)
  list(values = v, x = shape_source(x, g$x))
}

# The recycled parameters of an ADFmax request: rows of case_table and values of c.
adfmax_pars <- function(case, c)
  list(case = match(arg_case_vec(case, adfmax_cases)$case, case_table$case), c = as.vector(arg_points(c, "c")))

# 512 points and more of one law come from a verified interpolant (exact = TRUE: every point by the double
# integral).
dadfmax <- function(x, case, c = 0, log = FALSE, exact = FALSE) {
  x <- arg_points(x, "x")
  log <- arg_flag(log, "log")
  r <- adfmax_dist(1L, x, case, c, "dadfmax", exact)
  density_out(r$values, r$x, log)
}

# The engine computes the tail asked for: F (kind 2), 1 - F (3), log F (4) or log(1 - F) (5), the last
# three in the zero start from the tail itself wherever it is the smaller one, so that p-values far below
# 1e-16 keep their digits and log.p stays finite.
padfmax <- function(q, case, c = 0, lower.tail = TRUE, log.p = FALSE, exact = FALSE) {
  q <- arg_points(q, "q")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  kind <- if (lower.tail) (if (log.p) 4L else 2L) else (if (log.p) 5L else 3L)
  r <- adfmax_dist(kind, q, case, c, "padfmax", exact)
  if (kind == 2L) r$values <- small_lower_masses(r$values, q, list(case = case, c = c), function(qs, pars) {
    adfmax_dist(4L, qs, pars$case, pars$c, "padfmax", exact)$values
  })
  v <- if (log.p) pmin(r$values, 0) else pmin(pmax(r$values, 0), 1)
  shape_like(v, r$x)
}

# Quantiles by a bracketing search on the logarithm of the tail p is given for: log F for a lower-tail
# probability, -log(1 - F) for an upper-tail one (both nondecreasing in x), so that a tiny p of either tail
# is met in relative terms and 1 - p or exp(p) never lose its digits. The bracket [lo, hi] is widened until
# it holds the level, then narrowed by regula falsi (Illinois variant, so neither end stays fixed) with a
# bisection every third step, until it is shorter than tol. All probabilities of a call advance together,
# so each step is one engine request.
qadfmax <- function(p, case, c = 0, lower.tail = TRUE, log.p = FALSE, tol = 1e-10) {
  p <- arg_points(p, "p")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  tol <- arg_number(tol, "tol", finite = TRUE)
  if (tol <= 0) tol <- 1e-10
  r <- quantile_groups(p, adfmax_pars(case, c), function(pi, par) {
    row <- case_table[par$case, ]
    lp <- if (log.p) pi else log(pi)
    sgn <- if (lower.tail) 1 else -1
    G <- function(x) sgn * .Call(urq_r_adfmax, if (lower.tail) 4L else 5L, x, row$model, par$c,
                                 as.integer(row$stat), 1L)[[1]]
    r <- root_search(G, sgn * lp, tol)
    list(r$x, r$converged, "")
  }, "qadfmax", c(case = "case", c = "c"), scale = list(lower.tail = lower.tail, log.p = log.p))
  shape_like(r$values, shape_source(p, r$x))
}

# The roots x of F(x) = p for a nondecreasing F (any scale: p and F(x) may be logarithms), all p together (each step is one call of F on the
# points still open). The bracket [lo, hi] starts at [-4, 0] and is widened (tripled, the other end moved
# to the old one) until F(lo) <= p <= F(hi), at most 60 times; it is then narrowed by regula falsi in its
# Illinois form (the value kept at an end that stays twice is halved, which makes the convergence
# superlinear from both sides), with a bisection whenever two steps have not halved the bracket, so that
# it shrinks at least geometrically whatever the noise of F, until it is shorter than tol (or 200 steps).
root_search <- function(F, p, tol) {
  n <- length(p)
  lo <- rep_len(-4, n)
  hi <- rep_len(0, n)
  v <- F(c(lo, hi)) - c(p, p)
  flo <- v[seq_len(n)]
  fhi <- v[n + seq_len(n)]
  for (k in seq_len(60L)) {
    below <- which(flo > 0)
    above <- which(fhi < 0 & !(flo > 0))
    if (!length(below) && !length(above)) break
    w <- hi - lo
    hi[below] <- lo[below]
    fhi[below] <- flo[below]
    lo[below] <- lo[below] - 2 * w[below]
    lo[above] <- hi[above]
    flo[above] <- fhi[above]
    hi[above] <- hi[above] + 2 * w[above]
    v <- F(c(lo[below], hi[above])) - c(p[below], p[above])
    flo[below] <- v[seq_along(below)]
    fhi[above] <- v[length(below) + seq_along(above)]
  }
  open <- !is.na(flo) & !is.na(fhi) & flo <= 0 & fhi >= 0
  x <- ifelse(open & flo == 0, lo, ifelse(open & fhi == 0, hi, NaN))
  converged <- open & (flo == 0 | fhi == 0)
  open <- open & !converged
  last <- integer(n)
  # the bracket's width two steps back, and the steps since
  w_ref <- hi - lo
  since <- integer(n)
  for (it in seq_len(200L)) {
    i <- which(open)
    if (!length(i)) break
    xi <- hi[i] - fhi[i] * (hi[i] - lo[i]) / (fhi[i] - flo[i])
    slow <- since[i] >= 2L & hi[i] - lo[i] > w_ref[i] / 2
    mid <- slow | !is.finite(xi) | xi <= lo[i] | xi >= hi[i]
    xi[mid] <- (lo[i][mid] + hi[i][mid]) / 2
    f <- F(xi) - p[i]
    up <- !is.na(f) & f > 0
    # Illinois: an end that stays for a second step has its value halved
    flo[i][up & last[i] == 1L] <- flo[i][up & last[i] == 1L] / 2
    fhi[i][!up & last[i] == -1L] <- fhi[i][!up & last[i] == -1L] / 2
    hi[i][up] <- xi[up]
    fhi[i][up] <- f[up]
    lo[i][!up] <- xi[!up]
    flo[i][!up] <- f[!up]
    last[i] <- ifelse(up, 1L, -1L)
    x[i] <- xi
    since[i] <- since[i] + 1L
    reset <- since[i] >= 2L
    w_ref[i][reset] <- hi[i][reset] - lo[i][reset]
    since[i][reset] <- 0L
    done <- hi[i] - lo[i] < tol | (!is.na(f) & f == 0)
    converged[i] <- done
    # a NaN of F ends the search at that probability without a quantile
    x[i][is.na(f)] <- NaN
    open[i] <- !done & !is.na(f)
  }
  list(x = x, converged = converged)
}
