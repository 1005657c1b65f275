# Results of the user functions, in the conventions of R's own distributions: probabilities clamped to
# [0, 1] (the engine's quadrature can overshoot by rounding, e.g. 1 - p = -1.6e-11), the upper tail and
# logarithms on request, NA in gives NA out, and the attributes (names, dim) of the first argument kept.

# p: lower-tail probabilities from the engine; x: the points the user passed.
prob_out <- function(p, x, lower.tail = TRUE, log.p = FALSE) {
  p <- pmin(pmax(p, 0), 1)
  if (!lower.tail) p <- 1 - p
  if (log.p) p <- log(p)
  shape_like(p, x)
}

# Lower masses F below 1e-3 from the engine's log F (log_f(points, pars) on the points and parameters
# recycled to the length of F and subset), which the engine's tail paths carry to relative accuracy where F
# itself has only its absolute error. A request of 512 points and more is one the engine answers from an
# interpolant of F: its values stand, as a log F request of that size would cost a tail integral a point.
small_lower_masses <- function(F, q, pars, log_f) {
  idx <- which(!is.na(F) & F < 1e-3)
  if (length(idx) == 0L || length(idx) >= 512L) return(F)
  n <- length(F)
  sub <- lapply(pars, function(p) if (length(p) > 1L) rep_len(p, n)[idx] else p)
  F[idx] <- exp(log_f(rep_len(as.vector(q), n)[idx], sub))
  F
}

# Densities clamped at 0, with log on request.
density_out <- function(d, x, log = FALSE) {
  d <- pmax(d, 0)
  if (log) d <- log(d)
  shape_like(d, x)
}

# NA (not NaN) wherever the input was NA, and the input's names and dim.
shape_like <- function(v, x) {
  v[is.na(x) & !is.nan(x)] <- NA_real_
  attributes(v) <- attributes(x)
  v
}

# The probabilities p that the user passed, as lower-tail probabilities on the natural scale.
prob_in <- function(p, lower.tail = TRUE, log.p = FALSE) {
  if (log.p) p <- exp(p)
  if (!lower.tail) p <- 1 - p
  p
}

# One warning per call for results that came back NaN from finite input.
warn_nan <- function(v, x, what) {
  bad <- is.nan(v) & !is.na(x)
  if (any(bad))
    warning(sprintf("%s: NaN at %d point%s (%s)", what, sum(bad), if (sum(bad) > 1L) "s" else "",
                    paste(format(x[bad][seq_len(min(5L, sum(bad)))]), collapse = ", ")), call. = FALSE)
  invisible(v)
}

# Evaluation in groups of equal parameters. The points x and the parameter vectors in `pars` (a named
# list) are recycled to their common length (0 if any is empty), and `fun(points, values)` runs once per
# distinct parameter row (`values` a named list of single numbers), so that a curve at one parameter
# setting stays one engine request. Rows with an NA or NaN parameter are not evaluated. A group that the
# engine refuses (a parameter outside its range) is left without a result, so that its points come out
# NA, and one warning per call names the reason and the parameters in the user's words: `shown` maps the
# engine's names of the parameters to the names the user wrote (NA: not shown), and a parameter named
# `case` holds rows of case_table. Returns the recycled points, the results of `fun` (one list per group,
# NULL for a refused group) and the indices of each group.
param_groups <- function(x, pars, fun, what = "", shown = NULL) {
  len <- if (length(x) == 0L || any(lengths(pars) == 0L)) 0L else max(length(x), lengths(pars))
  x <- rep_len(x, len)
  pars <- lapply(pars, rep_len, len)
  ok <- Reduce(`&`, lapply(pars, function(v) !is.na(v)), rep_len(TRUE, len))
  # %.17g tells apart every two distinct doubles
  key <- do.call(paste, lapply(pars, function(v) sprintf("%.17g", v)))
  index <- split(which(ok), factor(key[ok], levels = unique(key[ok])))
  failed <- character(0)
  res <- lapply(index, function(i) {
    p <- lapply(pars, `[[`, i[1L])
    tryCatch(fun(x[i], p), error = function(e) {
      failed[[length(failed) + 1L]] <<- sprintf("%s (%s)", user_words(conditionMessage(e), shown),
                                                 param_text(p, shown))
      NULL
    })
  })
  if (length(failed)) {
    n <- sum(lengths(index[vapply(res, is.null, NA)]))
    warning(sprintf("%s: NA at %d point%s: %s", what, n, if (n > 1L) "s" else "",
                    paste(unique(failed)[seq_len(min(3L, length(unique(failed))))], collapse = "; ")),
            call. = FALSE)
  }
  list(x = x, results = res, index = unname(index), ok = ok)
}

# An engine message with the parameters renamed to the user's names ("c must ..." is "c0 must ..." when
# the user's c0 went into the engine's c).
user_words <- function(msg, shown) {
  # No t_* is found beyond c = 351 (E exp(tB) is finite for every t < t_*, which lies ever closer to 0
  # as c grows): there the law is beyond double precision (P(S <= 0) is 1e-86 at c = 200) and the
  # engine's programs stop.
  msg <- sub("^(moments: )?no zero of D\\(0, t\\) was found \\(t_\\*\\), c = .*$",
             "c must be at most 350 (beyond it no zero t_* of D(0, t) is found, and the law is far below double precision)",
             msg)
  if (is.null(shown)) return(msg)
  for (k in names(shown)) {
    u <- shown[[k]]
    if (!is.na(u) && u != k)
      msg <- gsub(sprintf("(^|[ (])%s (must|requires)", k), sprintf("\\1%s \\2", u), msg)
  }
  msg
}

# "case = DU, c = -600" for the parameters of a group, in the user's names.
param_text <- function(p, shown) {
  nm <- names(p)
  show <- if (is.null(shown)) nm else intersect(names(shown)[!is.na(shown)], nm)
  parts <- vapply(show, function(k) {
    u <- if (is.null(shown)) k else shown[[k]]
    v <- if (k == "case") case_table$case[p[[k]]] else format(p[[k]])
    sprintf("%s = %s", u, v)
  }, "")
  paste(parts, collapse = ", ")
}

# The values of every group of param_groups scattered back into one vector (NA where a parameter was
# NA or the engine refused it); `part` picks the element of each group's result.
gather_groups <- function(g, part = 1L, na = NA_real_) {
  v <- rep_len(na, length(g$x))
  for (k in seq_along(g$index)) if (!is.null(g$results[[k]])) v[g$index[[k]]] <- g$results[[k]][[part]]
  v
}

# The engine's accuracy report of one call as one R warning: the number of values that it could not
# vouch for (by default the driver's count: not confirmed in verified mode, flagged by their method, or not
# a value a law can have), and the texts
# for parameter regions where a single evaluation is known to be fragile.
warn_accuracy <- function(what, count, texts, counted = "flagged by the engine (not confirmed by the second evaluation, flagged by their method, or impossible)") {
  texts <- unique(texts[nzchar(texts)])
  parts <- if (count > 0) sprintf("%d value%s %s", count, if (count > 1) "s" else "", counted)
  parts <- c(parts, texts)
  if (length(parts)) warning(paste0(what, ": ", paste(parts, collapse = "; ")), call. = FALSE)
  invisible(NULL)
}

# Quantiles at the lower-tail probabilities pl, recycled with the parameters `pars` as in param_groups:
# 0 and 1 give -Inf and Inf, NaN and values outside [0, 1] give NaN, and `solve(p, par)` finds the others
# (NaN where it did not converge), returning list(quantiles, convergence flags, the engine's warning
# text). One warning per call for each of the engine's texts, the quantiles that did not converge and the
# probabilities outside [0, 1].
quantile_groups <- function(pl, pars, solve, what, shown = NULL, scale = NULL) {
  g <- param_groups(pl, pars, function(p, par) {
    e <- prob_ends(p, scale)
    q <- rep_len(NaN, length(p))
    q[e$low] <- -Inf
    q[e$high] <- Inf
    conv <- rep_len(TRUE, length(p))
    text <- ""
    inner <- which(e$inner)
    if (length(inner)) {
      r <- solve(p[inner], par)
      # A search that did not converge gives no quantile: its last iterate can be far off (in the far
      # tail, where F is resolved only to about 1e-16, it runs away), and the warning below names p.
      q[inner] <- ifelse(r[[2]], r[[1]], NaN)
      conv[inner] <- r[[2]]
      text <- r[[3]]
    }
    list(q, conv, text)
  }, what, shown)
  warn_accuracy(what, 0L, group_texts(g, 3L))
  conv <- gather_groups(g, 2L, na = TRUE)
  if (any(!conv)) {
    bad <- format(g$x[!conv][seq_len(min(5L, sum(!conv)))])
    warning(sprintf("%s: the quantile did not converge at %d probabilit%s (p = %s)", what, sum(!conv),
                    if (sum(!conv) > 1L) "ies" else "y", paste(bad, collapse = ", ")), call. = FALSE)
  }
  if (any(g$ok & prob_ends(g$x, scale)$outside))
    warning(sprintf("%s: probabilities outside [0, 1] give NaN", what), call. = FALSE)
  list(values = gather_groups(g), x = g$x)
}

# Where probabilities fall: the ends of the support (low: the quantile -Inf, high: Inf), the inner points
# that need a search, and those outside [0, 1]. scale NULL: lower-tail probabilities; else a list of
# lower.tail and log.p saying how p is given (a log probability lies in [-Inf, 0]).
prob_ends <- function(p, scale = NULL) {
  ok <- !is.na(p)
  lower <- is.null(scale) || scale$lower.tail
  zero <- if (!is.null(scale) && scale$log.p) -Inf else 0
  one <- if (!is.null(scale) && scale$log.p) 0 else 1
  p0 <- ok & p == zero
  p1 <- ok & p == one
  list(low = if (lower) p0 else p1, high = if (lower) p1 else p0, inner = ok & p > zero & p < one,
       outside = ok & (p < zero | p > one))
}

# Whose attributes a recycled result takes: the user's first argument when the result has its length,
# else the plain recycled points.
shape_source <- function(x, recycled) if (length(recycled) == length(x)) x else recycled

# The warning texts of the groups (element `part` of each result; "" for a refused group), and the sum
# of their counts.
group_texts <- function(g, part) vapply(g$results, function(r) if (is.null(r)) "" else r[[part]], "")
group_count <- function(g, part) sum(vapply(g$results, function(r) if (is.null(r)) 0L else r[[part]], 0L))
