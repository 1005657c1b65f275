# The local-to-unity distribution of the Dickey-Fuller t-statistic S = (A - c0 B)/sqrt(B): density,
# distribution function and quantiles in the conventions of R's distributions, and the p-values,
# critical values and local power built on them. Points are recycled with the case, c, c0 and g0, and
# each distinct parameter row is one engine request (the engine spreads its points over the worker
# threads); a row that the engine refuses gives NA with one warning for the call.

# The checked cases, parameters and method of a call, as the routines take them. `names` are the user's
# names of the arguments that go into the engine's c, c0 and g0.
adf_request <- function(case, c, c0, g0, method, verified, allowed = case_table$case,
                        names = c(c = "c", c0 = "c0", g0 = "g0"), exact = FALSE) {
  cs <- arg_case_vec(case, allowed)
  list(method = arg_method(method), verified = as.integer(arg_flag(verified, "verified")),
       exact = as.integer(arg_flag(exact, "exact")),
       pars = list(case = match(cs$case, case_table$case), c = as.vector(arg_points(c, names[["c"]])),
                   c0 = as.vector(arg_points(c0, names[["c0"]])), g0 = as.vector(arg_points(g0, names[["g0"]]))),
       shown = c(case = "case", names))
}

# The engine's density (kind 1) or distribution function (kind 2) at the points x, recycled with the
# parameters; one warning for the whole call.
adf_dist <- function(kind, x, req, what) {
  g <- param_groups(x, req$pars, function(xi, p) {
    row <- case_table[p$case, ]
    .Call(urq_r_dist, kind, xi, row$model, p$c, p$c0, p$g0, as.integer(row$stat), req$method, req$verified,
          req$exact)
  }, what, req$shown)
  warn_accuracy(what, group_count(g, 2L), group_texts(g, 3L))
  v <- gather_groups(g)
  warn_nan(v, g$x, what)
  list(values = v, x = shape_source(x, g$x))
}

# 512 points and more of one parameter setting by the automatic method come from a verified interpolant
# of the law, within 1e-12 of the exact values (see ?padf); exact = TRUE evaluates every point by its method.
dadf <- function(x, case, c = 0, c0 = 0, g0 = 0, log = FALSE, method = "auto", verified = FALSE,
                 exact = FALSE) {
  x <- arg_points(x, "x")
  log <- arg_flag(log, "log")
  r <- adf_dist(1L, x, adf_request(case, c, c0, g0, method, verified, exact = exact), "dadf")
  density_out(r$values, r$x, log)
}

padf <- function(q, case, c = 0, c0 = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE, method = "auto",
                 verified = FALSE, exact = FALSE) {
  q <- arg_points(q, "q")
  padf_at(q, adf_request(case, c, c0, g0, method, verified, exact = exact), lower.tail, log.p, "padf")
}

# The engine computes the tail asked for: F (kind 2), 1 - F (3), log F (4) or log(1 - F) (5), the last
# three deep in a tail of the zero start with c0 = 0 from a path that carries the tail mass itself, so that
# p-values far below 1e-16 keep their digits and log.p stays finite.
# F itself carries an absolute error of about 1e-16: where it is below 1e-3 it is taken from the engine's
# log F instead, which comes from the tail path there, so that a p-value of 1e-20 is 1e-20 and not 0.
padf_at <- function(q, req, lower.tail, log.p, what) {
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  kind <- if (lower.tail) (if (log.p) 4L else 2L) else (if (log.p) 5L else 3L)
  r <- adf_dist(kind, q, req, what)
  if (kind == 2L) r$values <- small_lower_masses(r$values, q, req$pars, function(qs, pars) {
    sub <- req
    sub$pars <- pars
    adf_dist(4L, qs, sub, what)$values
  })
  v <- if (log.p) pmin(r$values, 0) else pmin(pmax(r$values, 0), 1)
  shape_like(v, r$x)
}

# Quantiles by the engine's safeguarded Newton iteration on the distribution function, stopped when a
# step falls below tol (tol <= 0 means the engine's 1e-10); tail masses below 1e-6 of the zero start with
# c0 = 0 on the logarithm of that tail, to 1e-9 relative down to 1e-300. Probabilities 0 and 1 give the
# ends of the support, those outside [0, 1] give NaN with a warning, as qnorm does.
qadf <- function(p, case, c = 0, c0 = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE, method = "auto",
                 verified = FALSE, tol = 1e-10) {
  p <- arg_points(p, "p")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  tol <- arg_number(tol, "tol", finite = TRUE)
  req <- adf_request(case, c, c0, g0, method, verified)
  # The probabilities go to the engine on their own tail and scale, which searches a deep upper tail on
  # log(1 - F) and a log probability on log F: 1 - p and exp(p) would lose the digits of a tiny mass.
  r <- quantile_groups(p, req$pars, function(pi, par) {
    row <- case_table[par$case, ]
    r <- .Call(urq_r_icdf_tail, pi, as.integer(!lower.tail), as.integer(log.p), row$model, par$c, par$c0,
               par$g0, as.integer(row$stat), req$method, tol, req$verified)
    r[c(1L, 4L, 5L)]
  }, "qadf", req$shown, scale = list(lower.tail = lower.tail, log.p = log.p))
  shape_like(r$values, shape_source(p, r$x))
}

# The p-value of an observed statistic for the hypothesis c = c0 against c < c0: the lower tail
# P(S <= stat) when the true parameter is c0 itself, as computed (not bounded to a table's range). stat
# may be a test from urca (ur.df, ur.ers) or adf_test, whose statistic and case are then used.
adf_pvalue <- function(stat, case, c0 = 0, g0 = 0, log.p = FALSE, method = "auto", verified = FALSE, c,
                       exact = FALSE) {
  if (!missing(c))
    stop("adf_pvalue: the p-value is that of the hypothesis c = c0; give the hypothesis as c0 (padf gives ",
         "the law at any other c)", call. = FALSE)
  s <- observed_stat(stat, if (missing(case)) NULL else case, "adf_pvalue")
  if (s$law == "pt") {
    p <- ppt(s$stat, s$case, c = c0, log.p = log.p)
    return(stats::setNames(p, names(s$stat)))
  }
  # (`c` is this function's argument, so base::c builds the vectors)
  req <- adf_request(s$case, c0, c0, g0, method, verified, names = base::c(c = "c0", c0 = "c0", g0 = "g0"),
                     exact = exact)
  req$shown <- base::c(case = "case", c = "c0", c0 = NA, g0 = "g0")
  padf_at(s$stat, req, TRUE, log.p, "adf_pvalue")
}

# Exact critical values: the alpha-quantiles of S, one row per case (recycled with c) and one column per
# level. A case given first, adf_critical("DU"), is taken as the case with the default levels.
adf_critical <- function(alpha = c(0.01, 0.05, 0.10), case, c = 0, ...) {
  if (missing(case) && (is.character(alpha) || is.factor(alpha))) {
    case <- alpha
    alpha <- c(0.01, 0.05, 0.10)
  }
  if (missing(case)) stop("case is missing: give the case", call. = FALSE)
  alpha <- arg_probs(alpha, "alpha")
  cases <- arg_case_vec(case)$case
  c <- arg_points(c, "c")
  if (!length(c)) stop("c must be a numeric vector with at least one value", call. = FALSE)
  n <- max(length(cases), length(c))
  cases <- rep_len(cases, n)
  c <- rep_len(as.vector(c), n)
  na <- length(alpha)
  q <- qadf(rep(alpha, n), rep(cases, each = na), c = rep(c, each = na), ...)
  q <- matrix(q, nrow = n, byrow = TRUE)
  rn <- if (all(!is.na(c) & c == 0)) cases else sprintf("%s, c = %g", cases, c)
  dimnames(q) <- list(rn, paste0(100 * alpha, "%"))
  q
}

# Local power of the level-alpha test of a unit root: P(S <= q_alpha) when the true parameter is c,
# q_alpha the alpha-quantile at c = 0 with the zero start of the same model (at c = 0 the intercept
# models' statistic does not depend on the start, so it is their critical value for every start). The
# limit c = -Inf has power 1.
adf_power <- function(c, case, alpha = 0.05, g0 = 0, method = "auto", verified = FALSE, cbar = NULL) {
  if (!is.null(cbar)) {
    warning("adf_power: the argument `cbar` is deprecated; the alternative is `c`", call. = FALSE)
    # adf_power(cbar = -7, "DU") puts the case into c
    if (!missing(c) && missing(case)) case <- c
    c <- cbar
  }
  c <- arg_points(c, "c")
  alpha <- arg_prob(alpha, "alpha")
  cs <- arg_case_vec(case)
  n <- if (length(c)) max(length(c), nrow(cs)) else 0L
  cs <- cs[rep_len(seq_len(nrow(cs)), n), , drop = FALSE]
  cv <- rep_len(as.vector(c), n)
  models <- unique(cs$model)
  crit <- stats::setNames(qadf(rep(alpha, length(models)), models), models)[as.character(cs$model)]
  v <- rep(NA_real_, n)
  inf <- !is.na(cv) & cv == -Inf
  v[inf] <- 1
  if (any(!inf))
    v[!inf] <- padf_at(unname(crit[!inf]), adf_request(cs$case[!inf], cv[!inf], 0, g0, method, verified),
                       TRUE, FALSE, "adf_power")
  shape_like(v, shape_source(c, cv))
}
