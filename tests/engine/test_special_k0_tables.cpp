// The committed K0 tables are exactly what their generator writes: src/tables/gen_k0.py is run into a
// fresh temporary directory (with /usr/bin/python3 and Debian's mpmath, ~6 s) and the output is compared
// byte for byte with src/tables/k0_tables.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(K0Tables, RegeneratingReproducesTheCommittedFile) {
    if (std::system("/usr/bin/python3 -c 'import mpmath' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 with mpmath is not available";
    char dir[] = "/tmp/urq_k0_tables_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string src = URQ_SOURCE_DIR;
    const std::string cmd = "/usr/bin/python3 '" + src + "/src/tables/gen_k0.py' '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string fresh = slurp(std::string(dir) + "/k0_tables.cpp");
    const std::string committed = slurp(src + "/src/tables/k0_tables.cpp");
    std::remove((std::string(dir) + "/k0_tables.cpp").c_str());
    rmdir(dir);
    ASSERT_FALSE(committed.empty());
    ASSERT_EQ(fresh.size(), committed.size());
    size_t first = 0;
    while (first < fresh.size() && fresh[first] == committed[first]) ++first;
    EXPECT_EQ(first, fresh.size()) << "first difference at byte " << first;
}

}  // namespace
