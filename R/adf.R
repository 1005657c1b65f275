# The local-to-unity distribution of the Dickey-Fuller t-statistic S = (A - c0 B)/sqrt(B): density,
# distribution function and quantiles in the conventions of R's distributions, and the p-values,
# critical values and local power built on them. Points are recycled with c, c0 and g0, and each distinct
# parameter triple is one engine request (the engine spreads its points over the worker threads).

# The checked case, parameters and method of a call, as the routines take them.
adf_request <- function(case, c, c0, g0, method, verified, exact = FALSE) {
  cs <- arg_case(case)
  list(model = cs$model, stat = as.integer(cs$stat), method = arg_method(method),
       verified = as.integer(arg_flag(verified, "verified")), exact = as.integer(arg_flag(exact, "exact")),
       pars = list(c = as.vector(arg_points(c, "c")), c0 = as.vector(arg_points(c0, "c0")),
                   g0 = as.vector(arg_points(g0, "g0"))))
}

# The engine's density (kind 1) or distribution function (kind 2) at the points x, recycled with the
# parameters; one warning for the whole call.
adf_dist <- function(kind, x, req, what) {
  g <- param_groups(x, req$pars, function(xi, p)
    .Call(urq_r_dist, kind, xi, req$model, p$c, p$c0, p$g0, req$stat, req$method, req$verified,
          req$exact))
  warn_accuracy(what, sum(vapply(g$results, `[[`, 0L, 2L)),
                vapply(g$results, `[[`, "", 3L))
  v <- gather_groups(g)
  warn_nan(v, g$x, what)
  list(values = v, x = shape_source(x, g$x))
}

# Requests of 512 points and more of one law (automatic method) are answered from a verified interpolant
# of the law, within 1e-12 of the exact values (see ?padf); exact = TRUE evaluates every point by its method.
dadf <- function(x, case, c = 0, c0 = 0, g0 = 0, log = FALSE, method = "auto", verified = FALSE,
                 exact = FALSE) {
  x <- arg_points(x, "x")
  log <- arg_flag(log, "log")
  r <- adf_dist(1L, x, adf_request(case, c, c0, g0, method, verified, exact), "dadf")
  density_out(r$values, r$x, log)
}

padf <- function(q, case, c = 0, c0 = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE, method = "auto",
                 verified = FALSE, exact = FALSE) {
  q <- arg_points(q, "q")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  r <- adf_dist(2L, q, adf_request(case, c, c0, g0, method, verified, exact), "padf")
  prob_out(r$values, r$x, lower.tail, log.p)
}

# Quantiles by the engine's safeguarded Newton iteration on the distribution function, stopped when a
# step falls below tol (tol <= 0 means the engine's 1e-10). Probabilities 0 and 1 give -Inf and Inf,
# those outside [0, 1] give NaN with a warning, as qnorm does.
qadf <- function(p, case, c = 0, c0 = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE, method = "auto",
                 verified = FALSE, tol = 1e-10) {
  p <- arg_points(p, "p")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  tol <- arg_number(tol, "tol", finite = TRUE)
  req <- adf_request(case, c, c0, g0, method, verified)
  r <- quantile_groups(prob_in(p, lower.tail, log.p), req$pars, function(pi, par) {
    r <- .Call(urq_r_icdf, pi, req$model, par$c, par$c0, par$g0, req$stat, req$method, tol, req$verified)
    r[c(1L, 4L, 5L)]
  }, "qadf")
  shape_like(r$values, shape_source(p, r$x))
}

# The p-value of an observed statistic for the hypothesis c = c0 against c < c0: the lower tail
# P(S <= stat) when the true parameter is c0 itself, as computed (not bounded to a table's range).
adf_pvalue <- function(stat, case, c0 = 0, ...) {
  c0 <- arg_number(c0, "c0", finite = TRUE)
  padf(stat, case, c = c0, c0 = c0, ...)
}

# Exact critical values: the alpha-quantiles of S, one row per case and one column per level.
adf_critical <- function(alpha = c(0.01, 0.05, 0.10), case, c = 0, ...) {
  alpha <- arg_probs(alpha, "alpha")
  if (!length(case)) stop("case must name at least one case", call. = FALSE)
  c <- arg_number(c, "c", finite = TRUE)
  cases <- vapply(as.list(case), function(k) arg_case(k)$case, "")
  q <- t(vapply(cases, function(k) qadf(alpha, k, c = c, ...), numeric(length(alpha))))
  if (length(alpha) == 1L) q <- t(q)
  dimnames(q) <- list(cases, paste0(100 * alpha, "%"))
  q
}

# Local power of the level-alpha test of a unit root: P(S <= q_alpha) when the true parameter is cbar,
# q_alpha the alpha-quantile at c = 0 with the zero start of the same model (at c = 0 the intercept
# models' statistic does not depend on the start, so it is their critical value for every start).
adf_power <- function(cbar, case, alpha = 0.05, ...) {
  cbar <- arg_points(cbar, "cbar")
  alpha <- arg_prob(alpha, "alpha")
  cs <- arg_case(case)
  crit <- qadf(alpha, cs$model)
  v <- padf(rep_len(crit, length(cbar)), cs$case, c = cbar, ...)
  shape_like(as.vector(v), cbar)
}
