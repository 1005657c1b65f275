# Exact critical-value tables: quantiles of the limiting laws of the unit-root statistics, one row per case
# and value of c, one column per probability, to the accuracy of the engine (about 1e-10) rather than the
# two or three digits of a simulated table. Each row is one unit of work, so a grid of c can be spread
# over a cluster (grid_apply).

arg_grid <- function(c, name = "c") {
  if (!is.numeric(c) || !length(c) || any(!is.finite(c)))
    stop(sprintf("%s must be a vector of finite numbers", name), call. = FALSE)
  as.double(c)
}

# Case names checked one by one against the cases a statistic has.
arg_cases <- function(case, allowed) {
  if (!length(case)) stop("case must name at least one case", call. = FALSE)
  unique(arg_case_vec(case, allowed)$case)
}

# The table: one row per (case, c), the quantiles of each row from quant(probs, case, c); NA for the
# stationary cases at c > -1e-4, where the start has no finite variance.
quantile_table <- function(cases, c, probs, quant, cl, ...) {
  rows <- expand.grid(c = c, case = cases, stringsAsFactors = FALSE)[, c("case", "c")]
  units <- lapply(seq_len(nrow(rows)), function(i) list(case = rows$case[i], c = rows$c[i]))
  q <- grid_apply(units, quantile_row, probs = probs, quant = quant, ..., cl = cl)
  q <- matrix(unlist(q), nrow = nrow(rows), byrow = TRUE)
  colnames(q) <- paste0(100 * probs, "%")
  cbind(rows, as.data.frame(q, check.names = FALSE))
}

quantile_row <- function(unit, probs, quant, ...) {
  if (substr(unit$case, 1L, 1L) == "S" && unit$c > -1e-4) return(rep(NA_real_, length(probs)))
  as.vector(quant(probs, unit$case, c = unit$c, ...))
}

adf_table <- function(case = c("DK", "DU", "DT", "DG"), c = 0,
                      probs = c(0.01, 0.025, 0.05, 0.10, 0.90, 0.95, 0.975, 0.99), cl = NULL, ...,
                      cases = NULL) {
  case <- case_or_old(if (missing(case) && !is.null(cases)) NULL else case, cases, "cases", "adf_table")
  quantile_table(arg_cases(case, case_table$case), arg_grid(c), arg_probs(probs, "probs"), qadf,
                 arg_cluster(cl), ...)
}

pt_table <- function(case = c("DK", "DG"), c = 0, probs = c(0.01, 0.025, 0.05, 0.10), cbar = NULL,
                     cl = NULL, cases = NULL) {
  case <- case_or_old(if (missing(case) && !is.null(cases)) NULL else case, cases, "cases", "pt_table")
  quantile_table(arg_cases(case, pt_cases), arg_grid(c), arg_probs(probs, "probs"), qpt, arg_cluster(cl),
                 cbar = cbar)
}

adfmax_table <- function(case = c("DU", "DT"), c = 0, probs = c(0.01, 0.025, 0.05, 0.10), cl = NULL,
                         ..., cases = NULL) {
  case <- case_or_old(if (missing(case) && !is.null(cases)) NULL else case, cases, "cases", "adfmax_table")
  quantile_table(arg_cases(case, adfmax_cases), arg_grid(c), arg_probs(probs, "probs"), qadfmax,
                 arg_cluster(cl), ...)
}
