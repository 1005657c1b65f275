\name{urq_threads}
\alias{urq_threads}
\title{Worker threads of the engine}
\description{
Reads or sets the number of operating-system threads that each computation of the engine uses.
}
\usage{
urq_threads(n = NULL)
}
\arguments{
  \item{n}{\code{NULL} to read the current count, or a positive whole number of threads to use. A count
    above four times the number of processors that the process may run on (its CPU affinity mask) is
    capped there, with a warning: more threads only take turns on the processors. The routine behind
    this function caps the count the same way.}
}
\details{
When the package is loaded the count is the value of the environment variable \env{URQ_NTHREADS} (when
it holds a positive whole number, capped at four per processor; any other value is ignored, and either
gets one warning on loading) or the number of processors of the CPU affinity mask, but at most the value
of \env{OMP_THREAD_LIMIT} when that is set, and at most 2 when \env{_R_CHECK_LIMIT_CORES_} is set to
anything but \code{"false"} (as \command{R CMD check --as-cran} does). The results do not depend on the
count.
}
\value{With \code{n = NULL}, the current count, an integer. Otherwise the count before the call,
invisibly, so that it can be restored.}
\examples{
old <- urq_threads(2)
urq_threads()
urq_threads(old)
}
