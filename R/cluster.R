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

# lapply(X, fun, ...) here (cl NULL) or across the cluster, with load balancing; results in the order of X.
grid_apply <- function(X, fun, ..., cl = NULL) {
  if (is.null(arg_cluster(cl)) || length(X) == 0L) return(lapply(X, fun, ...))
  parallel::clusterCall(cl, cluster_setup, dirname(getNamespaceInfo("urquel", "path")))
  parallel::clusterApplyLB(cl, X, fun, ...)
}
