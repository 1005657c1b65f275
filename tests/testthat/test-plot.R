# plot_adf draws on any device and returns exactly the values it drew: those of dadf and padf on its
# grid, one curve per c, with the standard normal beside them on request.

on_null_device <- function(expr) {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  expr
}

test_that("the curves drawn are dadf's and padf's values on the grid, one per c", {
  grid <- seq(-4, 2, length.out = 7)
  cases <- list(
    list(what = "density", law = dadf, case = "DU", c = c(0, -5)),
    list(what = "distribution", law = padf, case = "DT", c = -2)
  )
  for (k in cases) {
    v <- on_null_device(plot_adf(k$case, c = k$c, what = k$what, xlim = range(grid), n = length(grid)))
    expect_identical(names(v), c("c", "x", "value"))
    expect_identical(v$c, rep(k$c, each = length(grid)))
    expect_equal(v$x, rep(grid, length(k$c)), tolerance = 1e-15)
    # The same engine request on the same points: equal to the last bit.
    for (ci in k$c)
      expect_identical(v$value[v$c == ci], k$law(grid, k$case, c = ci), label = paste(k$what, ci))
  }
})

test_that("the standard normal comes as a column of its own, density or distribution function", {
  v <- on_null_device(plot_adf("DK", c = c(0, -3), normal = TRUE, xlim = c(-2, 2), n = 5))
  expect_identical(v$normal, rep(dnorm(seq(-2, 2, 1)), 2))
  v <- on_null_device(plot_adf("DK", what = "distribution", normal = TRUE, xlim = c(-2, 2), n = 5))
  expect_identical(v$normal, pnorm(seq(-2, 2, 1)))
})

test_that("the default range holds the bulk of the law", {
  # It spans the 0.05 % and 99.95 % quantiles, so the distribution function drawn runs from below 0.001
  # to above 0.999 (the quantiles are exact to about 1e-10, far inside that margin).
  v <- on_null_device(plot_adf("DU", what = "distribution", n = 11))
  expect_lt(v$value[1], 1e-3)
  expect_gt(v$value[11], 1 - 1e-3)
})

test_that("bad arguments are refused with messages that name them", {
  bad <- list(
    list(quote(plot_adf("DX")), "case must be one of"),
    list(quote(plot_adf("DU", c = numeric(0))), "c must be a non-empty vector of finite numbers"),
    list(quote(plot_adf("DU", c = c(0, NA))), "c must be a non-empty vector of finite numbers"),
    list(quote(plot_adf("DU", xlim = c(1, -1))), "xlim must be two finite numbers in increasing order"),
    list(quote(plot_adf("DU", xlim = 1)), "xlim must be two finite numbers in increasing order"),
    list(quote(plot_adf("DU", n = 1)), "n must be at least 2"),
    list(quote(plot_adf("DU", normal = NA)), "normal must be TRUE or FALSE"),
    list(quote(plot_adf("DU", what = "quantile")), "should be one of")
  )
  for (b in bad) expect_error(on_null_device(eval(b[[1]])), b[[2]], fixed = TRUE)
})

test_that("the normal reference is drawn over its whole bulk, and the legends sit outside the panels", {
  # The default range with normal = TRUE covers the N(0, 1) 0.05 % and 99.95 % quantiles as well, for the
  # density and the distribution function (their curves were cut at 1.9 and 0.8 in case DU).
  for (what in c("density", "distribution")) {
    v <- on_null_device(plot_adf("DU", c = c(0, -5), what = what, normal = TRUE, n = 21))
    expect_lte(min(v$x), qnorm(5e-4), label = what)
    expect_gte(max(v$x), qnorm(1 - 5e-4), label = what)
  }
  # The legend has a row of its own: after drawing, the last figure region (the legend's) lies below
  # the panel's, so no curve is under it; the device's layout is restored afterwards.
  regions <- function(draw) {
    grDevices::pdf(NULL)
    on.exit(grDevices::dev.off())
    store <- new.env()
    suppressMessages(trace(graphics::legend, bquote(assign("fig", graphics::par("fig"), envir = .(store))),
                           print = FALSE, where = asNamespace("graphics")))
    on.exit(suppressMessages(untrace(graphics::legend, where = asNamespace("graphics"))), add = TRUE)
    draw()
    list(legend = store$fig, after = graphics::par("mfrow"))
  }
  r <- regions(function() plot_adf("DU", c = c(0, -5), xlim = c(-4, 2), n = 5))
  expect_lt(r$legend[4], 0.5)
  expect_identical(r$after, c(1L, 1L))
  r <- regions(function() plot_power("DU", c = c(0, -10)))
  expect_lt(r$legend[4], 0.5)
  # the tests are told apart by colour, line type and marker alike
  st <- urquel:::power_style
  expect_false(anyDuplicated(st$col) > 0 || anyDuplicated(st$lty) > 0)
})
