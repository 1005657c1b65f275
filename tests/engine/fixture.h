// Reading the committed fixtures: the data lines of tests/engine/fixtures/<name>, without blank lines and
// '#' comments. A missing file gives no lines, which every reader's row-count check then reports.
#ifndef URQ_TEST_FIXTURE_H
#define URQ_TEST_FIXTURE_H

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> fixture_lines(const std::string &name) {
    std::vector<std::string> out;
    std::ifstream in(std::string(URQ_FIXTURES) + "/" + name);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

#endif
