\name{urq_threads}
\alias{urq_threads}
\title{Worker threads of the engine}
\description{
Reads or sets the number of operating-system threads that each computation of the engine uses.
The count is fixed on first use from the environment variable \env{URQ_NTHREADS} (when it holds a
positive integer) or the number of logical processors.
}
\usage{
urq_threads(n = NULL)
}
\arguments{
  \item{n}{\code{NULL} to read the current count, or a positive whole number of threads to use.}
}
\value{The worker count in force after the call, an integer.}
\examples{
old <- urq_threads()
urq_threads(2)
urq_threads(old)
}
