# Point-optimal statistics of the local-to-unity model with a zero start: the distribution function of the
# linear combination A - a B of the numerator A and denominator B of the Dickey-Fuller statistic (cases DK
# and DG), that of B = int J^2 (case DK), and the Gaussian power envelope. The engine inverts the
# characteristic function by the Gil-Pelaez formula; these wrappers check the arguments, call it and give
# the results in the conventions of R's distributions (R/results.R).

# The GLS design constant cbar: a single finite negative number, at least -550 (the range of c in which
# the programs are checked; GLS detrending with cbar >= 0 is no local-to-unity quasi-difference).
arg_cbar <- function(cbar) {
  if (!is.numeric(cbar) || length(cbar) != 1L || !is.finite(cbar) || cbar >= 0 || cbar < -550)
    stop("cbar must be a single negative number of at least -550 (the GLS design constant)", call. = FALSE)
  as.double(cbar)
}

plincomb <- function(q, a, c = 0, case = "DK", cbar = -13.5, lower.tail = TRUE, log.p = FALSE,
                     model = NULL) {
  q <- arg_points(q, "q")
  a <- arg_points(a, "a")
  c <- arg_points(c, "c")
  cs <- arg_case(case_or_old(if (missing(case)) NULL else case, model, "model", "plincomb", "DK"),
                 allowed = c("DK", "DG"))
  cbar <- if (cs$model == 4L) arg_cbar(cbar) else 0
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  # The upper tail comes from the engine directly (at q + 1/2, the point the engine forms from q itself),
  # not as 1 - P, so that small tails keep their relative accuracy.
  p <- if (lower.tail) lincdf_groups(q, list(a = as.vector(a), c = as.vector(c)), cs$model, cbar, "plincomb")
       else lincdf_groups(q + 0.5, list(a = as.vector(a), c = as.vector(c)), cs$model, cbar, "plincomb",
                          shifted = TRUE, upper = TRUE)
  prob_out(p$values, p$x, TRUE, log.p)
}

# P(A - a B < q) (a NaN: P(B < q)) at the points q recycled with a and c, one engine call per (a, c).
# shifted: P(A - a B + 1/2 < q) instead, the law at its lower end 0 to full relative precision in q;
# upper (with shifted): the upper tail P(A - a B + 1/2 > q), to its relative accuracy however small.
lincdf_groups <- function(q, pars, model, cbar, what, shown = c(a = "a", c = "c"), shifted = FALSE,
                          upper = FALSE) {
  g <- param_groups(q, pars, function(x, p) {
    list(if (shifted) .Call(urq_r_lincdf_shifted, x, p$a, model, p$c, cbar, if (upper) 1L else 0L)
         else .Call(urq_r_lincdf, x, p$a, model, p$c, cbar))
  }, what, shown)
  v <- gather_groups(g)
  warn_nan(v, g$x, what)
  v <- nan_rows(v, g$x, pars)
  list(values = v, x = shape_source(q, g$x))
}

# Rows with a parameter that is not a number never reach the engine (param_groups), which would read a
# NaN a as the law of B (and, shifted, at q + 1/2). As in R's own distribution functions, such a row is
# NaN (without a warning: the engine gave no NaN), and NA where the point or a parameter is NA. v and x:
# the recycled values and points.
nan_rows <- function(v, x, pars) {
  na_only <- function(u) is.na(u) & !is.nan(u)
  rows <- lapply(pars, rep_len, length(v))
  nan_row <- Reduce(`|`, lapply(rows, is.nan), rep_len(FALSE, length(v)))
  na_row <- Reduce(`|`, lapply(rows, na_only), na_only(x))
  v[nan_row & !na_row] <- NaN
  v
}

pintsq <- function(q, c = 0, lower.tail = TRUE, log.p = FALSE) {
  q <- arg_points(q, "q")
  c <- arg_points(c, "c")
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  # B alone has no shift: the upper tail is asked at q itself, from the engine directly (not 1 - P)
  law <- if (lower.tail) function(x, p) list(.Call(urq_r_lincdf, x, NaN, 1L, p$c, 0))
         else function(x, p) list(.Call(urq_r_lincdf_shifted, x, NaN, 1L, p$c, 0, 1L))
  g <- param_groups(q, list(c = as.vector(c)), law, "pintsq", c(c = "c"))
  v <- gather_groups(g)
  warn_nan(v, g$x, "pintsq")
  v <- nan_rows(v, g$x, list(c = as.vector(c)))
  prob_out(v, shape_source(q, g$x), TRUE, log.p)
}

# The envelope at the finite alternatives c in one engine call (they share the workers); if the engine
# refuses the call, alternative by alternative, so that one it cannot compute is NA with a warning and the
# others keep their values. -Inf is the limit 1, +Inf (like every c >= 0) gives alpha.
power_envelope <- function(c, case = "DK", alpha = 0.05, model = NULL, cbar = NULL) {
  if (!is.null(cbar)) {
    warning("power_envelope: the argument `cbar` is deprecated; the alternative is `c`", call. = FALSE)
    if (missing(c)) c <- cbar
  }
  c <- arg_points(c, "c")
  # The envelope is invariant to an intercept: case DU has that of case DK.
  cs <- arg_case(case_or_old(if (missing(case)) NULL else case, model, "model", "power_envelope", "DK"),
                 allowed = c("DK", "DU", "DG"))
  if (cs$case == "DU") cs$model <- 1L
  alpha <- arg_prob(alpha, "alpha")
  p <- rep_len(NA_real_, length(c))
  p[is.nan(c)] <- NaN
  p[c == -Inf] <- 1
  p[c == Inf] <- alpha
  fin <- which(is.finite(c))
  p[fin] <- each_or_na(c[fin], function(x) .Call(urq_r_envelope, x, cs$model, alpha))
  warn_nan(p, c, "power_envelope")
  shape_like(p, c)
}

# compute(x) for the whole vector x; if that fails, element by element, NA with one warning for the
# elements that fail, with the engine's reason.
each_or_na <- function(x, compute) {
  tryCatch(compute(x), error = function(e) {
    failed <- character(0)
    v <- vapply(x, function(xi) tryCatch(compute(xi), error = function(e) {
      reason <- sub(" at c = [^ ]*$", "", conditionMessage(e))
      failed[[length(failed) + 1L]] <<- sprintf("c = %s (%s)", format(xi), reason)
      NA_real_
    }), 0)
    warning(sprintf("power_envelope: NA at %s", paste(failed, collapse = "; ")), call. = FALSE)
    v
  })
}
