// The committed tables of w(z) and erf(z) are exactly what their generator writes: src/tables/gen_faddeeva.py
// is run into a fresh temporary directory (with /usr/bin/python3, under a second) and the output is compared
// byte for byte with src/tables/faddeeva_tables.cpp.
#include "regenerate.h"

namespace {

TEST(FaddeevaTables, RegeneratingReproducesTheCommittedFile) {
    regenerate::expect_reproduces("src/tables/gen_faddeeva.py", "", {"faddeeva_tables.cpp"});
}

}  // namespace
