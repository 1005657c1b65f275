# The shipped table of exact critical values is what the functions compute now (the table was written
# by data-raw/critical-values.R; a change of the engine or of a law that moves a value shows here).
test_that("rows of urq_critical are the quantiles of their laws", {
  tab <- urquel::urq_critical
  expect_identical(names(tab), c("statistic", "case", "c", "prob", "value"))
  expect_setequal(unique(tab$statistic),
                  c("DF-t", "DF-coef", "DF-GLS", "P_T", "ADFmax", "MZa", "MZt", "MSB", "MPT"))
  expect_false(anyNA(tab$value))
  # the quantile searches stop at brackets of 1e-9 to 1e-11 in the statistic: tolerance 1e-8
  rows <- list(
    list("DF-t", "DU", -5, 0.05, function() qadf(0.05, "DU", c = -5)),
    list("DF-coef", "DT", 0, 0.01, function() qadfcoef(0.01, "DT")),
    list("DF-GLS", "DG", -13.5, 0.10, function() qadf(0.10, "DG", c = -13.5)),
    list("P_T", "DK", -7, 0.05, function() qpt(0.05, "DK", c = -7)),
    list("ADFmax", "DT", 0, 0.025, function() qadfmax(0.025, "DT")),
    list("MSB", "DK", -10, 0.10, function() qngperron(0.10, "MSB", "DK", c = -10)),
    list("MZa", "DG", 0, 0.05, function() qngperron(0.05, "MZa", "DG")))
  for (r in rows) {
    v <- tab$value[tab$statistic == r[[1]] & tab$case == r[[2]] & tab$c == r[[3]] & tab$prob == r[[4]]]
    expect_length(v, 1L)
    expect_equal(v, r[[5]](), tolerance = 1e-8, label = paste(r[1:4], collapse = " "))
  }
  expect_false(any(tab$statistic == "MSB" & tab$case == "DG"))
})
