// The committed K0 tables are exactly what their generator writes: src/tables/gen_k0.py is run into a
// fresh temporary directory (with /usr/bin/python3 and Debian's mpmath, ~6 s) and the output is compared
// byte for byte with src/tables/k0_tables.cpp.
#include "regenerate.h"

namespace {

TEST(K0TablesSerial, RegeneratingReproducesTheCommittedFile) {
    regenerate::expect_reproduces("src/tables/gen_k0.py", "", {"k0_tables.cpp"});
}

}  // namespace
