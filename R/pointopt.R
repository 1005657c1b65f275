# Point-optimal statistics of the local-to-unity model with a zero start: the distribution function of the
# linear combination A - a B of the numerator A and denominator B of the Dickey-Fuller statistic (cases DK
# and DG), that of B = int J^2 (case DK), and the Gaussian power envelope. The engine inverts the
# characteristic function by the Gil-Pelaez formula; these wrappers check the arguments, call it and give
# the results in the conventions of R's distributions (R/results.R).

plincomb <- function(q, a, c = 0, model = 1, cbar = -13.5, lower.tail = TRUE, log.p = FALSE) {
  q <- arg_points(q, "q")
  a <- arg_number(a, "a", finite = TRUE)
  c <- arg_number(c, "c", finite = TRUE)
  case <- arg_case(model, allowed = c("DK", "DG"), name = "model")
  cbar <- arg_number(cbar, "cbar", finite = TRUE)
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  p <- .Call(urq_r_lincdf, q, a, case$model, c, cbar)
  warn_nan(p, q, "plincomb")
  prob_out(p, q, lower.tail, log.p)
}

pintsq <- function(q, c = 0, lower.tail = TRUE, log.p = FALSE) {
  q <- arg_points(q, "q")
  c <- arg_number(c, "c", finite = TRUE)
  lower.tail <- arg_flag(lower.tail, "lower.tail")
  log.p <- arg_flag(log.p, "log.p")
  p <- .Call(urq_r_lincdf, q, NaN, 1L, c, 0)
  warn_nan(p, q, "pintsq")
  prob_out(p, q, lower.tail, log.p)
}

# The envelope at the finite alternatives in one engine call (they share the workers); if the engine
# refuses the call, alternative by alternative, so that one it cannot compute is NA with a warning and the
# others keep their values. -Inf is the limit 1, +Inf (like every cbar >= 0) gives alpha.
power_envelope <- function(cbar, model = 1, alpha = 0.05) {
  cbar <- arg_points(cbar, "cbar")
  # The envelope is invariant to an intercept: case DU has that of case DK.
  case <- arg_case(model, allowed = c("DK", "DU", "DG"), name = "model")
  if (case$case == "DU") case$model <- 1L
  alpha <- arg_prob(alpha, "alpha")
  p <- rep_len(NA_real_, length(cbar))
  p[is.nan(cbar)] <- NaN
  p[cbar == -Inf] <- 1
  p[cbar == Inf] <- alpha
  fin <- which(is.finite(cbar))
  p[fin] <- each_or_na(cbar[fin], function(x) .Call(urq_r_envelope, x, case$model, alpha))
  warn_nan(p, cbar, "power_envelope")
  shape_like(p, cbar)
}

# compute(x) for the whole vector x; if that fails, element by element, NA with one warning for the
# elements that fail. The engine's reason is given in the user's names: its parameter c is the
# alternative cbar, whose value the warning already quotes.
each_or_na <- function(x, compute) {
  tryCatch(compute(x), error = function(e) {
    failed <- character(0)
    v <- vapply(x, function(xi) tryCatch(compute(xi), error = function(e) {
      reason <- sub(" at c = [^ ]*$", "", conditionMessage(e))
      failed[[length(failed) + 1L]] <<- sprintf("cbar = %s (%s)", format(xi), reason)
      NA_real_
    }), 0)
    warning(sprintf("power_envelope: NA at %s", paste(failed, collapse = "; ")), call. = FALSE)
    v
  })
}
