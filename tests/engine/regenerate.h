// Shared by the table tests: runs a table generator into a fresh temporary directory with Debian's
// /usr/bin/python3 (and its mpmath) and checks that every file it writes equals the committed source in
// src/tables/ byte for byte. Skips when that interpreter lacks mpmath.
#ifndef URQ_TEST_REGENERATE_H
#define URQ_TEST_REGENERATE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace regenerate {

inline std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// generator: the script's path below the source tree; out_flag: what precedes the output directory on
// its command line ("" for a positional argument); files: the names it writes.
inline void expect_reproduces(const std::string &generator, const std::string &out_flag,
                              const std::vector<std::string> &files) {
    if (std::system("/usr/bin/python3 -c 'import mpmath' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 with mpmath is not available; the tables were not regenerated";
    char dir[] = "/tmp/urq_tables_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string src = URQ_SOURCE_DIR;
    const std::string cmd = "/usr/bin/python3 '" + src + "/" + generator + "' " + out_flag + " '" + dir + "'";
    const int status = std::system(cmd.c_str());
    for (const std::string &name : files) {
        const std::string fresh = slurp(std::string(dir) + "/" + name);
        const std::string committed = slurp(src + "/src/tables/" + name);
        std::remove((std::string(dir) + "/" + name).c_str());
        EXPECT_EQ(status, 0) << cmd;
        EXPECT_FALSE(fresh.empty()) << name;
        if (fresh == committed) continue;
        size_t first = 0;
        while (first < fresh.size() && first < committed.size() && fresh[first] == committed[first]) ++first;
        ADD_FAILURE() << name << " differs from its regeneration from byte " << first << " (sizes "
                      << fresh.size() << " and " << committed.size() << ")";
    }
    rmdir(dir);
}

}  // namespace regenerate

#endif
