# Cases and methods by name. A case is the deterministic terms removed from the process (model 1 none,
# 2 intercept, 3 intercept and trend, 4 GLS-detrended trend) and its start: fixed ("D": J(0) = g0, the
# zero start when g0 = 0) or stationary ("S": J(0) ~ N(0, -1/(2c)), which needs c < 0).

case_table <- data.frame(
  case = c("DK", "DU", "DT", "DG", "SK", "SU", "ST"),
  model = c(1L, 2L, 3L, 4L, 1L, 2L, 3L),
  stat = c(FALSE, FALSE, FALSE, FALSE, TRUE, TRUE, TRUE),
  terms = c("none", "intercept", "intercept and trend", "GLS-detrended trend",
            "none", "intercept", "intercept and trend"),
  start = c(rep("fixed", 4L), rep("stationary", 3L)),
  stringsAsFactors = FALSE)

# The names other software gives the cases, and the GLS names of the two laws of DF-GLS (GLS demeaning
# leaves the limit of case DK, GLS detrending that of case DG). The deterministic terms they name are
# those of the regression; the start is the zero one.
case_aliases <- c(
  none = "DK", nc = "DK", n = "DK",            # urca; fUnitRoots and tseries; statsmodels
  drift = "DU", c = "DU",                      # urca; fUnitRoots, tseries and statsmodels
  trend = "DT", ct = "DT",                     # urca; fUnitRoots, tseries and statsmodels
  "gls-constant" = "DK", "gls-c" = "DK",       # DF-GLS with a constant: GLS demeaning
  "gls-trend" = "DG", "gls-ct" = "DG")         # DF-GLS with a trend: GLS detrending
gls_aliases <- c("gls-constant", "gls-c", "gls-trend", "gls-ct")

case_choices <- function(allowed) {
  al <- names(case_aliases)[case_aliases %in% allowed]
  sprintf("%s%s", paste0('"', allowed, '"', collapse = ", "),
          if (length(al)) sprintf(" (or %s)", paste0('"', al, '"', collapse = ", ")) else "")
}

# The rows of case_table for a vector of cases: names of `allowed` or their aliases (any letter case), or
# model numbers 1..4 (the fixed start of that model). A data frame with columns case, model, stat and gls
# (TRUE when a GLS name was used or the case is DG).
arg_case_vec <- function(case, allowed = case_table$case, name = "case") {
  if (is.factor(case)) case <- as.character(case)
  if (!length(case)) stop(sprintf("%s must name at least one case", name), call. = FALSE)
  if (!(is.numeric(case) || is.character(case)))
    stop(sprintf("%s must be one of %s", name, case_choices(allowed)), call. = FALSE)
  key <- if (is.numeric(case)) {
    ifelse(!is.na(case) & case %in% 1:4, case_table$case[match(case, case_table$model)], NA_character_)
  } else {
    k <- tolower(trimws(case))
    k <- gsub("_", "-", k)
    ifelse(k %in% names(case_aliases), case_aliases[k], toupper(k))
  }
  gls <- is.character(case) & gsub("_", "-", tolower(trimws(case))) %in% gls_aliases
  bad <- is.na(key) | !(key %in% allowed)
  if (any(bad)) {
    what <- format(case[bad][1])
    extra <- if (is.character(case) && tolower(case[bad][1]) == "ctt")
      " (a quadratic trend has no law here)" else ""
    stop(sprintf("%s must be one of %s, not %s%s", name, case_choices(allowed),
                 if (is.character(case)) sprintf('"%s"', what) else what, extra), call. = FALSE)
  }
  row <- match(key, case_table$case)
  data.frame(case = case_table$case[row], model = case_table$model[row], stat = case_table$stat[row],
             gls = gls | key == "DG", stringsAsFactors = FALSE)
}

# One case as list(case, model, stat, gls).
arg_case <- function(case, allowed = case_table$case, name = "case") {
  if (length(case) != 1L)
    stop(sprintf("%s must be a single case, one of %s", name, case_choices(allowed)), call. = FALSE)
  as.list(arg_case_vec(case, allowed, name))
}

# The case from the argument `case` or from a deprecated argument that named it before (`cases`,
# `model`): the old name still works, with a warning.
case_or_old <- function(case, old, old_name, fun, default = NULL) {
  if (!is.null(old)) {
    warning(sprintf("%s: the argument `%s` is deprecated; use `case`", fun, old_name), call. = FALSE)
    if (is.null(case)) return(old)
  }
  if (is.null(case)) {
    if (is.null(default)) stop("case is missing: give the case", call. = FALSE)
    return(default)
  }
  case
}

method_names <- c("auto", "single", "double", "contour")

# The engine's method code 0..3 for one of `method_names`.
arg_method <- function(method, name = "method") {
  code <- if (is.character(method) && length(method) == 1L) match(tolower(method), method_names) else NA
  if (is.na(code))
    stop(sprintf("%s must be one of %s", name, paste0('"', method_names, '"', collapse = ", ")),
         call. = FALSE)
  as.integer(code - 1L)
}
