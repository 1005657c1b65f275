# The n-point Gauss-Legendre rule on [0, 1] (nodes x ascending, weights w summing to 1) from the
# eigenvalues and eigenvectors of the Jacobi matrix of the Legendre polynomials (Golub and Welsch),
# accurate to rounding for n <= 50.
gauss_legendre <- function(n) {
  k <- seq_len(n - 1)
  b <- k / sqrt(4 * k^2 - 1)
  J <- matrix(0, n, n)
  J[cbind(k, k + 1)] <- b
  J[cbind(k + 1, k)] <- b
  e <- eigen(J, symmetric = TRUE)
  o <- order(e$values)
  list(x = (e$values[o] + 1) / 2, w = e$vectors[1, o]^2)
}
