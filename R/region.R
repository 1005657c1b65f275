# Probabilities of rejection regions of case DK (no deterministic terms, zero start) in the plane of the
# denominator B and the numerator A of the Dickey-Fuller statistic: the event A <= b(B), joined by B <= v0
# when v0 > 0, for a boundary b that is a line, a parabola or that of a weighted-average-power test.

region_types <- c("line", "parabola", "wap")

pregion <- function(type, par, v0 = 0, breaks = numeric(), c = 0) {
  code <- if (is.character(type) && length(type) == 1L) {
    match(tolower(type), region_types)
  } else if (is.numeric(type) && length(type) == 1L && !is.na(type) && type %in% 1:3) {
    as.integer(type)
  } else {
    NA_integer_
  }
  if (is.na(code))
    stop('type must be one of "line", "parabola", "wap" or 1, 2, 3', call. = FALSE)
  if (!is.numeric(par) || length(par) != 2L || !all(is.finite(par)))
    stop("par must be two finite numbers", call. = FALSE)
  v0 <- arg_number(v0, "v0", finite = TRUE)
  breaks <- arg_points(breaks, "breaks")
  if (!all(is.finite(breaks))) stop("breaks must be finite numbers", call. = FALSE)
  c <- arg_number(c, "c")
  r <- .Call(urq_r_region, code, as.double(par), v0, as.vector(breaks), c)
  if (r[[3]] != 0L)
    warning(sprintf("pregion: the probability is not reliable (error estimate %.2g, above 1e-10)", r[[2]]),
            call. = FALSE)
  pmin(pmax(r[[1]], 0), 1)
}
