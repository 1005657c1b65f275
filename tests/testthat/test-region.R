# pregion: the engine's value through the user function, and the regions whose probability another method
# gives: a line is the law of A - aB (Gil-Pelaez inversion), a parabola that of the t-ratio with c0 = p2
# (the single integral), and an unreachable line with v0 > 0 leaves the law of B.
test_that("lines, parabolas and v0 agree with independent methods", {
  # The double integral's error estimate is below 1e-10 and the other methods are good to about 1e-12
  # (the Gil-Pelaez sums) and 1e-10 (the single integral): 2e-10 bounds each difference.
  rows <- list(
    list(pregion("line", c(-3, 0.2), c = -4), plincomb(0.2, a = -3, c = -4)),
    list(pregion(1, c(0.5, -0.1), c = 0), plincomb(-0.1, a = 0.5, c = 0)),
    list(pregion("parabola", c(-1.5, -2), c = -4), padf(-1.5, "DK", c = -4, c0 = -2)),
    list(pregion("PARABOLA", c(0.3, 0), c = 0), padf(0.3, "DK")),
    # A >= -1/2 with the zero start of case DK, so the line A <= -1000 is never reached
    list(pregion("line", c(0, -1e3), v0 = 0.3, c = -2), pintsq(0.3, c = -2)))
  for (k in seq_along(rows)) expect_lt(abs(rows[[k]][[1]] - rows[[k]][[2]]), 2e-10, label = k)
})

test_that("the user function gives the routine's value and refuses bad arguments", {
  r <- .Call(urquel:::urq_r_region, 3L, c(1, 5), 0, c(0.1, 0.5), -5)
  expect_identical(pregion("wap", c(1, 5), breaks = c(0.1, 0.5), c = -5), r[[1]])
  expect_identical(r[[3]], 0L)
  msgs <- list(
    list(quote(pregion("circle", c(1, 1))), 'type must be one of "line", "parabola", "wap" or 1, 2, 3'),
    list(quote(pregion(4, c(1, 1))), 'type must be one of "line", "parabola", "wap" or 1, 2, 3'),
    list(quote(pregion("line", c(1, 1, 1))), "par must be two finite numbers"),
    list(quote(pregion("line", c(1, NA))), "par must be two finite numbers"),
    list(quote(pregion("line", c(1, 1), v0 = NA)), "v0 must be a single finite number"),
    list(quote(pregion("line", c(1, 1), breaks = c(1, Inf))), "breaks must be finite numbers"),
    list(quote(pregion("wap", c(0, 1))), "the weighted-average-power boundary needs k > 0 and omega > 0"),
    list(quote(pregion("line", c(1, 1), c = -600)), "c must be at least -550"))
  for (m in msgs) expect_error(eval(m[[1]]), m[[2]], fixed = TRUE)
})
