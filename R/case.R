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

# The case as list(case, model, stat). `case` is one of the names of `allowed` (any letter case), or a
# model number 1..4, which means the fixed start of that model.
arg_case <- function(case, allowed = case_table$case, name = "case") {
  if (is.numeric(case) && length(case) == 1L && !is.na(case) && case %in% 1:4) {
    row <- match(as.integer(case), case_table$model)
  } else if (is.character(case) && length(case) == 1L && !is.na(case)) {
    row <- match(toupper(case), case_table$case)
  } else {
    row <- NA_integer_
  }
  if (is.na(row) || !(case_table$case[row] %in% allowed))
    stop(sprintf("%s must be one of %s", name, paste0('"', allowed, '"', collapse = ", ")), call. = FALSE)
  list(case = case_table$case[row], model = case_table$model[row], stat = case_table$stat[row])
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
