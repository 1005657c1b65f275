// The process-wide cache of contours: a contour is built once per (model, c, level) and then fetched;
// once 256 contours are stored, a new case is still computed, with a contour of its own that is freed
// after the point, and gives the value of the cached path (computed in a child process whose cache is
// empty) bit for bit.
#include "single/contour.h"
#include "urquel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Point {
    double v, err;
    int flag, nodes, levels;
};

Point contour_point(int kind, double x, int model, double c, double c0, double g0) {
    Point p{};
    char msg[512] = {0};
    EXPECT_EQ(urq_contour_lev(kind, 1, &x, model, c, c0, g0, 1, &p.v, &p.err, &p.flag, &p.nodes, &p.levels, msg,
                              sizeof msg),
              0)
        << msg;
    return p;
}

// The point computed in a forked child (a fresh copy of this process: the caches as they were at the fork).
Point in_child(int kind, double x, int model, double c, double c0, double g0) {
    int fd[2];
    EXPECT_EQ(pipe(fd), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        const Point p = contour_point(kind, x, model, c, c0, g0);
        const ssize_t w = write(fd[1], &p, sizeof p);
        _exit(w == static_cast<ssize_t>(sizeof p) ? 0 : 1);
    }
    close(fd[1]);
    Point p{};
    const ssize_t r = read(fd[0], &p, sizeof p);
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(r, static_cast<ssize_t>(sizeof p));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return p;
}

TEST(ContourCache, BuiltOncePerCaseAndLevel) {
    const long b0 = urq_contour_builds();
    const Point a = contour_point(2, -2.0, 2, -7.0, 0.5, 1.0);
    EXPECT_EQ(urq_contour_builds(), b0 + 2);  // levels 1 and 2
    EXPECT_EQ(urq_contour_cache_size(), 2);
    // another point, kind and start of the same (model, c): no new contour
    const Point b = contour_point(1, -1.0, 2, -7.0, -3.0, 0.5);
    EXPECT_EQ(urq_contour_builds(), b0 + 2);
    EXPECT_EQ(urq_contour_cache_size(), 2);
    EXPECT_EQ(a.flag, 0);
    EXPECT_EQ(b.flag, 0);
    // c one ulp away is another case
    contour_point(2, -2.0, 2, std::nextafter(-7.0, 0.0), 0.5, 1.0);
    EXPECT_EQ(urq_contour_builds(), b0 + 4);
    EXPECT_EQ(urq_contour_cache_size(), 4);
}

TEST(ContourCache, CaseBeyondTheCapacityIsComputedUncached) {
    const int model = 3;
    const double c = -4.25, c0 = -1.0, g0 = 2.0, x = -2.0;
    const Point fresh = in_child(2, x, model, c, c0, g0);  // the cached path, from an empty cache
    // fill the cache with 256 other contours
    for (int i = 0; urq_contour_cache_size() < 256; ++i) {
        std::unique_ptr<urq_contour_geom> owned;
        ASSERT_NE(urq_contour_geometry(2, -20.0 + 0.1 * i, 1, &owned), nullptr);
        ASSERT_EQ(owned, nullptr);  // stored, not handed over
    }
    // a full cache hands a new contour to the caller and keeps 256
    {
        std::unique_ptr<urq_contour_geom> owned;
        const urq_contour_geom *g = urq_contour_geometry(model, c, 1, &owned);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(owned.get(), g);
        EXPECT_EQ(urq_contour_cache_size(), 256);
    }
    for (int round = 0; round < 2; ++round) {
        const long b0 = urq_contour_builds();
        const Point p = contour_point(2, x, model, c, c0, g0);
        EXPECT_EQ(urq_contour_builds(), b0 + 2) << "round " << round;  // built again each time
        EXPECT_EQ(urq_contour_cache_size(), 256);
        EXPECT_EQ(std::memcmp(&p.v, &fresh.v, sizeof p.v), 0) << p.v << " vs " << fresh.v;
        EXPECT_EQ(std::memcmp(&p.err, &fresh.err, sizeof p.err), 0);
        EXPECT_EQ(p.flag, fresh.flag);
        EXPECT_EQ(p.nodes, fresh.nodes);
        EXPECT_EQ(p.levels, fresh.levels);
    }
    EXPECT_EQ(fresh.flag, 0);
    EXPECT_GT(fresh.v, 0.0);
    EXPECT_LT(fresh.v, 1.0);
}

}  // namespace
