# The observed statistic of a p-value: a number, a vector named as urca names its statistics, a test
# object of urca (ur.df, ur.ers) or a test of adf_test. The t-type statistics tau1, tau2, tau3 of ur.df
# belong to its types none, drift and trend (cases DK, DU, DT); DF-GLS of ur.ers to cases DK (model
# "constant", GLS demeaning) and DG ("trend", GLS detrending with cbar = -13.5), and its P-test to the
# point-optimal statistic P_T of the same cases. The phi statistics of ur.df are F-type tests of joint
# hypotheses, whose law is not that of the t-ratio: they are refused.

urca_ur_df_cases <- c(none = "DK", drift = "DU", trend = "DT")
urca_tau_cases <- c(tau1 = "DK", tau2 = "DU", tau3 = "DT")
# ur.ers stores its model as these texts
urca_ers_cases <- c("with intercept" = "DK", "with intercept and trend" = "DG", constant = "DK", trend = "DG")

# list(stat = named numeric vector, case = a case name, law = "t" or "pt").
observed_stat <- function(stat, case, fun) {
  from <- NULL
  law <- "t"
  if (inherits(stat, "ur.df")) {
    type <- stat@model
    if (!type %in% names(urca_ur_df_cases))
      stop(sprintf('%s: the ur.df type "%s" is not known', fun, type), call. = FALSE)
    ts <- stat@teststat
    from <- list(case = urca_ur_df_cases[[type]], what = sprintf('the ur.df test of type "%s"', type))
    stat <- stats::setNames(as.vector(ts[, 1L]), colnames(ts)[1L])
  } else if (inherits(stat, "ur.ers")) {
    if (!stat@model %in% names(urca_ers_cases))
      stop(sprintf('%s: the ur.ers model "%s" is not known', fun, stat@model), call. = FALSE)
    from <- list(case = urca_ers_cases[[stat@model]],
                 what = sprintf('the ur.ers test (%s, model "%s")', stat@type, stat@model))
    if (stat@type == "P-test") law <- "pt"
    stat <- stats::setNames(as.vector(stat@teststat), if (law == "pt") "P_T" else "DF-GLS")
  } else if (inherits(stat, "urq_test")) {
    from <- list(case = stat$case, what = sprintf("the adf_test of case %s", stat$case))
    stat <- stat$statistic
  } else {
    nm <- if (!is.null(colnames(stat))) colnames(stat) else names(stat)
    phi <- grep("^phi", nm, value = TRUE)
    if (length(phi))
      stop(sprintf(paste0("%s: stat holds %s, F-type statistics of joint hypotheses whose law is not ",
                          "that of the t-ratio; pass the tau statistic (or the ur.df object)"), fun,
                   paste(phi, collapse = ", ")), call. = FALSE)
    tau <- intersect(nm, names(urca_tau_cases))
    if (length(tau)) from <- list(case = urca_tau_cases[[tau[1]]], what = sprintf("the statistic %s", tau[1]))
    if (is.matrix(stat) || is.data.frame(stat)) stat <- stats::setNames(as.vector(as.matrix(stat)), nm)
  }
  stat <- arg_points(stat, "stat")
  if (is.null(from)) {
    if (is.null(case)) stop("case is missing: give the case", call. = FALSE)
    return(list(stat = stat, case = case, law = law))
  }
  if (!is.null(case)) {
    allowed <- if (law == "pt") pt_cases else case_table$case
    given <- arg_case(case, allowed)$case
    if (given != from$case)
      stop(sprintf("%s: case \"%s\" (case %s) contradicts %s, whose case is %s", fun, format(case), given,
                   from$what, from$case), call. = FALSE)
  }
  list(stat = stat, case = from$case, law = law)
}
