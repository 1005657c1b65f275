library(testthat)
library(urquel)

test_check("urquel")
