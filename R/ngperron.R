# The coefficient statistic T(rho_hat - 1) of the Dickey-Fuller regression and the modified statistics
# of Ng and Perron (2001), in their local-to-unity limits. With A and B the numerator and denominator of
# the case (S = A/sqrt(B) is the t-statistic's limit):
#   T(rho_hat - 1) -> A/B, and A/B <= x exactly when A - xB <= 0: the event S <= 0 of the t-type
#     statistic with c0 = x (padf at 0 with c0 = x), or P(A - xB < 0) of plincomb in cases DK and DG;
#   Ng-Perron, constant case (GLS demeaning, whose limit is that of case DK) and trend case (GLS
#     detrending with cbar = -13.5, case DG), with J(1)^2 = 2A + 1 by Ito's formula:
#     MZa -> (J(1)^2 - 1)/(2B) = A/B, the coefficient law;
#     MZt = MZa * MSB -> A/sqrt(B), the t-type law with c0 = 0;
#     MSB -> sqrt(B): P(MSB <= b) = P(B <= b^2), the law of B from the engine (a NaN a), in case DK and
#       after GLS detrending (case DG, cbar = -13.5);
#     MPT -> cbar^2 B - cbar J(1)^2 (constant, cbar = -7) or cbar^2 B + (1 - cbar) J(1)^2 (trend,
#       cbar = -13.5): the law of P_T (ppt).
# Densities that are not the engine's own are five-point central differences of the distribution
# function with step h = 0.01 (truncation h^4 f^(5)/30 below 1e-8 for these smooth laws; rounding of
# the 1e-10 accurate distribution function 1e-10/h = 1e-8), so good to about 1e-7.

np_stats <- c("MZa", "MZt", "MSB", "MPT")
np_cases <- c("DK", "DG")

# P(A/B <= q) at the points q recycled with c, for one case.
coef_law <- function(q, cs, c, g0, what) {
  if (cs$case %in% c("DK", "DG") && all(g0 == 0, na.rm = TRUE)) {
    model <- if (cs$case == "DK") 1L else 4L
    cbar <- if (model == 4L) -13.5 else 0
    n <- if (length(q) && length(c)) max(length(q), length(c)) else 0L
    return(lincdf_groups(rep_len(0, n), list(a = rep_len(as.vector(q), n), c = as.vector(c)), model, cbar,
                         what, c(a = "q", c = "c"))$values)
  }
  if (cs$case == "DG") stop("case DG has the zero start only (g0 = 0)", call. = FALSE)
  req <- adf_request(cs$case, c, q, g0, "auto", FALSE)
  req$shown <- c(case = "case", c = "c", c0 = "q", g0 = "g0")
  adf_dist(2L, 0, req, what)$values
}

padfcoef <- function(q, case, c = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE) {
  q <- arg_points(q, "q")
  cs <- arg_case(case)
  c <- arg_points(c, "c")
  g0 <- arg_points(g0, "g0")
  law_at(q, function(z) coef_law(z, cs, c, g0, "padfcoef"), lower.tail, log.p)
}

# The distribution function law(z) at q in R's conventions; infinite q give the limits 0 and 1 without
# a computation (the engine takes no infinite c0).
law_at <- function(q, law, lower.tail, log.p) {
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  v <- law(finite_or_na(q))
  qq <- rep_len(as.vector(q), length(v))
  v[!is.na(qq) & qq == Inf] <- 1
  v[!is.na(qq) & qq == -Inf] <- 0
  prob_out(v, shape_source(q, v), lower.tail, log.p)
}

dadfcoef <- function(x, case, c = 0, g0 = 0, log = FALSE) {
  x <- arg_points(x, "x")
  log <- arg_flag(log, "log")
  cs <- arg_case(case)
  c <- arg_points(c, "c")
  g0 <- arg_points(g0, "g0")
  d <- central_difference(function(z, cc) coef_law(z, cs, cc, g0, "dadfcoef"), x, c)
  density_out(d, shape_source(x, d), log)
}

qadfcoef <- function(p, case, c = 0, g0 = 0, lower.tail = TRUE, log.p = FALSE, tol = 1e-9) {
  p <- arg_points(p, "p")
  cs <- arg_case(case)
  c <- arg_points(c, "c")
  g0 <- arg_points(g0, "g0")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  tol <- arg_number(tol, "tol", finite = TRUE)
  r <- quantile_groups(prob_in(p, lower.tail, log.p), list(c = as.vector(c), g0 = as.vector(g0)),
                       function(pi, par) {
    F <- function(x) coef_law(x, cs, par$c, par$g0, "qadfcoef")
    r <- root_search(F, pi, tol)
    list(r$x, r$converged, "")
  }, "qadfcoef", c(c = "c", g0 = "g0"))
  shape_like(r$values, shape_source(p, r$x))
}

# x with its infinite values made NA (kept NaN), for laws whose limits are set afterwards.
finite_or_na <- function(x) {
  x[is.infinite(x)] <- NA_real_
  x
}

# The five-point central difference of F(z, c) in z at x, recycled with c, step 0.01.
central_difference <- function(F, x, c, h = 0.01) {
  n <- if (length(x) && length(c)) max(length(x), length(c)) else 0L
  x <- rep_len(as.vector(x), n)
  c <- rep_len(as.vector(c), n)
  v <- matrix(F(c(x + h, x - h, x + 2 * h, x - 2 * h), rep(c, 4L)), ncol = 4L)
  (8 * (v[, 1] - v[, 2]) - (v[, 3] - v[, 4])) / (12 * h)
}

arg_np_stat <- function(stat) {
  if (!is.character(stat) || length(stat) != 1L || !(stat %in% np_stats))
    stop(sprintf("stat must be one of %s", paste0('"', np_stats, '"', collapse = ", ")), call. = FALSE)
  stat
}

np_case <- function(case, stat) arg_case(case, np_cases)

# The engine's law of B for a case: model and GLS constant.
msb_model <- function(cs) if (cs$case == "DG") list(model = 4L, cbar = -13.5) else list(model = 1L, cbar = 0)

# P(stat <= q) at q recycled with c.
np_law <- function(q, stat, cs, c, what) {
  switch(stat,
         MZa = coef_law(q, cs, c, 0, what),
         MZt = adf_dist(2L, q, adf_request(cs$case, c, 0, 0, "auto", FALSE), what)$values,
         MSB = {
           n <- if (length(q) && length(c)) max(length(q), length(c)) else 0L
           qq <- rep_len(as.vector(q), n)
           # (the law of B: a NaN a, passed here as it is, not as a parameter that param_groups skips)
           m <- msb_model(cs)
           g <- param_groups(ifelse(!is.na(qq) & qq > 0, qq^2, 0), list(c = as.vector(c)), function(x, p)
             list(.Call(urq_r_lincdf, x, NaN, m$model, p$c, m$cbar)), what, c(c = "c"))
           v <- gather_groups(g)
           v[!is.na(qq) & qq <= 0] <- 0
           v
         },
         MPT = pt_law(q, pt_setting(cs$case, NULL), c, what))
}

pngperron <- function(q, stat, case = "DK", c = 0, lower.tail = TRUE, log.p = FALSE) {
  q <- arg_points(q, "q")
  stat <- arg_np_stat(stat)
  cs <- np_case(case, stat)
  c <- arg_points(c, "c")
  law_at(q, function(z) np_law(z, stat, cs, c, "pngperron"), lower.tail, log.p)
}

dngperron <- function(x, stat, case = "DK", c = 0, log = FALSE) {
  x <- arg_points(x, "x")
  stat <- arg_np_stat(stat)
  cs <- np_case(case, stat)
  c <- arg_points(c, "c")
  log <- arg_flag(log, "log")
  if (stat == "MZt") return(dadf(x, cs$case, c = c, log = log))
  d <- central_difference(function(z, cc) np_law(z, stat, cs, cc, "dngperron"), x, c)
  # MSB and MPT are positive (their laws are 0 below 0, where the difference reads them)
  xx <- rep_len(as.vector(x), length(d))
  if (stat %in% c("MSB", "MPT")) d[!is.na(xx) & xx <= 0] <- 0
  density_out(d, shape_source(x, d), log)
}

qngperron <- function(p, stat, case = "DK", c = 0, lower.tail = TRUE, log.p = FALSE) {
  p <- arg_points(p, "p")
  stat <- arg_np_stat(stat)
  cs <- np_case(case, stat)
  c <- arg_points(c, "c")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  if (stat == "MZt") return(qadf(p, cs$case, c = c, lower.tail = lower.tail, log.p = log.p))
  if (stat == "MZa") return(qadfcoef(p, cs$case, c = c, lower.tail = lower.tail, log.p = log.p))
  if (stat == "MPT") return(qpt(p, cs$case, c = c, lower.tail = lower.tail, log.p = log.p))
  # MSB: the square root of the quantile of B, by the bracketing search on the law of B
  pl <- prob_in(p, lower.tail, log.p)
  r <- quantile_groups(pl, list(c = as.vector(c)), function(pi, par) {
    m <- msb_model(cs)
    F <- function(x) .Call(urq_r_lincdf, x, NaN, m$model, par$c, m$cbar)
    r <- root_search(F, pi, 1e-12)
    list(sqrt(r$x), r$converged, "")
  }, "qngperron", c(c = "c"))
  v <- r$values
  v[!is.na(pl) & pl == 0] <- 0
  shape_like(v, shape_source(p, r$x))
}

adfcoef_table <- function(case = c("DK", "DU", "DT", "DG"), c = 0, probs = c(0.01, 0.025, 0.05, 0.10),
                          cl = NULL) {
  quantile_table(arg_cases(case, c("DK", "DU", "DT", "DG")), arg_grid(c), arg_probs(probs, "probs"),
                 qadfcoef, arg_cluster(cl))
}

# One block of quantile_table per statistic.
ngperron_table <- function(case = c("DK", "DG"), c = 0, probs = c(0.01, 0.05, 0.10), cl = NULL) {
  case <- arg_cases(case, np_cases)
  c <- arg_grid(c)
  probs <- arg_probs(probs, "probs")
  cl <- arg_cluster(cl)
  out <- lapply(np_stats, function(s) {
    tab <- quantile_table(case, c, probs, function(p, case, c) qngperron(p, s, case, c = c), cl)
    cbind(stat = s, tab, stringsAsFactors = FALSE)
  })
  out <- do.call(rbind, out)
  rownames(out) <- NULL
  out
}
