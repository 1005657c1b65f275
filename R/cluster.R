# Grids of independent computations (one value of c, one alternative) spread over the workers of a cluster
# of R processes from the parallel package. Each element is computed by the same call whether it runs here
# or on a worker, and every engine value is independent of the thread count, so a cluster gives the serial
# values bit for bit. Each worker's engine uses its own threads (its URQ_NTHREADS, its processor count, or
# what urq_threads sets there).

# Makes the package loadable on each worker: the library this session loaded it from is put first on the
# worker's library path when that directory exists there (the same host, or a shared file system); a worker
# on another host finds its own installation. The function is built in the global environment so that it
# reaches the worker without needing the package to unserialise it.
cluster_setup <- local({
  f <- function(lib) {
    if (dir.exists(lib)) .libPaths(unique(c(lib, .libPaths())))
    loadNamespace("urquel")
    NULL
  }
  environment(f) <- globalenv()
  f
})

arg_cluster <- function(cl) {
  if (!is.null(cl) && !inherits(cl, "cluster"))
    stop("cl must be NULL or a cluster from the parallel package", call. = FALSE)
  cl
}

# lapply(X, fun, ...) across the cluster cl, with load balancing, or, with cl NULL, here: on forked copies
# of this process where the platform forks and the engine has several workers (grid_fork), else in turn.
# Results in the order of X.
grid_apply <- function(X, fun, ..., cl = NULL) {
  if (is.null(arg_cluster(cl)) || length(X) == 0L) {
    if (length(X) > 1L && .Platform$OS.type == "unix" && .Call(urq_r_threads, NULL) > 1L)
      return(grid_fork(X, fun, ...))
    return(lapply(X, fun, ...))
  }
  parallel::clusterCall(cl, cluster_setup, dirname(getNamespaceInfo("urquel", "path")))
  parallel::clusterApplyLB(cl, X, fun, ...)
}

# The elements of a grid on forked copies of this process, the engine's workers shared among them. One
# element (a row of quantiles: a few Newton steps of a handful of points each) keeps few of the engine's
# workers busy, so rows side by side use them far better: adf_table over 40 rows of 8 probabilities takes
# a third of the time on 15 processors. The engine starts its threads per call and holds no lock between
# calls, so a fork between calls is safe, and its values do not depend on the thread count, so the rows
# are those of the serial loop bit for bit. A warning raised in a copy is raised again here, in the order
# of X; an error stops here with its message.
grid_fork <- function(X, fun, ...) {
  workers <- .Call(urq_r_threads, NULL)
  cores <- min(length(X), workers)
  per <- max(1L, workers %/% cores)
  one <- function(x) {
    .Call(urq_r_threads, per)
    said <- character()
    v <- withCallingHandlers(fun(x, ...), warning = function(w) {
      said <<- c(said, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
    list(value = v, warnings = said)
  }
  # (mclapply's own warning that a copy failed would only repeat the error raised below)
  out <- suppressWarnings(parallel::mclapply(X, one, mc.cores = cores))
  lapply(out, function(r) {
    if (inherits(r, "try-error")) {
      cond <- attr(r, "condition")
      stop(if (is.null(cond)) as.character(r) else conditionMessage(cond), call. = FALSE)
    }
    for (w in r$warnings) warning(w, call. = FALSE)
    r$value
  })
}
