# What urquel computes today, printed from R.
library(urquel)
cat("urquel worker threads:", urq_threads(), "\n")
