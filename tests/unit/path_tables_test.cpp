// Checks the six drawn paths of the path waves: each holds its points then one end marker, passes
// through its fixed points, fills exactly its extent, moves in small even steps and loops only
// where its shape does.
#include "waves/path_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct PathCase {
    const char* name;
    const PathPoint* points; // the table, end marker included
    std::size_t entries;     // size of the table, end marker included
    std::int32_t count;      // points before the marker
    PathPoint first;
    PathPoint last;
    std::int32_t min_x;
    std::int32_t max_x;
    std::int32_t min_y;
    std::int32_t max_y;
    std::vector<PathPoint> every_25th; // points 0, 25, 50, ...
    std::int32_t self_crossings;       // places where the path crosses its own track
};

// Lets a failing case print its name instead of raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

// One row per path: table, points, first, last, extent (x min, x max, y min, y max), every 25th
// point, crossings.
const std::vector<PathCase>& path_cases() {
    // clang-format off
    static const std::vector<PathCase> cases = {
        {"path_1", path_1.data(), path_1.size(), 256, {5, 127}, {639, 394}, 5, 639, 124, 394,
         {{5, 127}, {106, 128}, {185, 191}, {111, 254}, {73, 170}, {176, 146}, {275, 170},
          {360, 224}, {445, 271}, {537, 321}, {622, 380}},
         1},
        {"path_2", path_2.data(), path_2.size(), 200, {297, 43}, {325, 475}, 183, 325, 43, 475,
         {{297, 43}, {306, 145}, {275, 240}, {187, 200}, {243, 126}, {319, 174}, {318, 279},
          {322, 378}},
         1},
        {"path_3", path_3.data(), path_3.size(), 418, {4, 374}, {638, 166}, 4, 638, 83, 384,
         {{4, 374}, {107, 378}, {205, 365}, {305, 333}, {392, 285}, {478, 221}, {504, 136},
          {414, 84}, {311, 108}, {205, 129}, {141, 194}, {186, 294}, {272, 357}, {369, 382},
          {477, 376}, {552, 319}, {605, 226}},
         1},
        {"path_4", path_4.data(), path_4.size(), 197, {303, 39}, {537, 475}, 184, 537, 39, 475,
         {{303, 39}, {304, 141}, {308, 248}, {259, 334}, {184, 417}, {282, 424}, {386, 421},
          {488, 415}},
         0},
        {"path_5", path_5.data(), path_5.size(), 681, {2, 62}, {448, 51}, 2, 603, 51, 471,
         {{2, 62}, {82, 125}, {144, 208}, {145, 309}, {144, 415}, {63, 459}, {33, 368},
          {116, 318}, {218, 336}, {306, 395}, {384, 461}, {487, 460}, {504, 364}, {434, 293},
          {336, 289}, {349, 376}, {442, 353}, {454, 258}, {353, 233}, {285, 304}, {336, 388},
          {435, 420}, {537, 454}, {603, 398}, {599, 289}, {589, 188}, {565, 100}, {464, 62}},
         3},
        {"path_6", path_6.data(), path_6.size(), 735, {29, 474}, {636, 477}, 27, 636, 88, 477,
         {{29, 474}, {39, 371}, {111, 296}, {212, 280}, {298, 332}, {369, 407}, {469, 422},
          {553, 364}, {583, 265}, {528, 175}, {433, 131}, {339, 100}, {232, 88}, {137, 123},
          {110, 223}, {143, 325}, {226, 384}, {324, 387}, {402, 322}, {425, 212}, {351, 143},
          {248, 160}, {251, 266}, {347, 271}, {302, 209}, {321, 225}, {347, 304}, {430, 364},
          {533, 385}, {615, 446}},
         6},
    };
    // clang-format on
    return cases;
}

bool same(PathPoint a, PathPoint b) {
    return a.x == b.x && a.y == b.y;
}

std::int64_t turn(PathPoint a, PathPoint b, PathPoint c) {
    return static_cast<std::int64_t>(b.x - a.x) * (c.y - a.y) -
           static_cast<std::int64_t>(b.y - a.y) * (c.x - a.x);
}

bool straddles(std::int64_t s, std::int64_t t) {
    return s == 0 || t == 0 || (s > 0) != (t > 0);
}

// Segments a-b and c-d cross or touch (a track running along itself counts as neither).
bool segments_meet(PathPoint a, PathPoint b, PathPoint c, PathPoint d) {
    const std::int64_t d1 = turn(a, b, c);
    const std::int64_t d2 = turn(a, b, d);
    if (d1 == 0 && d2 == 0)
        return false;
    return straddles(d1, d2) && straddles(turn(c, d, a), turn(c, d, b));
}

// One crossing through a shared point shows up as two or four meeting segment pairs; count it once.
std::int32_t count_self_crossings(const PathCase& c) {
    const std::int32_t steps = c.count - 1;
    std::vector<std::vector<bool>> meet(steps, std::vector<bool>(steps, false));
    std::int32_t crossings = 0;
    for (std::int32_t i = 0; i < steps; ++i) {
        for (std::int32_t j = i + 2; j < steps; ++j) {
            meet[i][j] = segments_meet(c.points[i], c.points[i + 1], c.points[j], c.points[j + 1]);
            if (!meet[i][j])
                continue;
            const bool seen = (i > 0 && (meet[i - 1][j] || meet[i - 1][j - 1])) || meet[i][j - 1];
            if (!seen)
                ++crossings;
        }
    }
    return crossings;
}

class PathTable : public ::testing::TestWithParam<PathCase> {};

// The walker stops at the first marker, so a stray marker would cut runs short.
TEST_P(PathTable, HoldsItsPointsThenOneEndMarker) {
    const PathCase& c = GetParam();
    ASSERT_EQ(c.entries, static_cast<std::size_t>(c.count) + 1);
    EXPECT_EQ(c.points[c.count].x, 1000);
    EXPECT_EQ(c.points[c.count].y, 1000);
    EXPECT_TRUE(same(c.points[c.count], path_end_marker));
    for (std::int32_t i = 0; i < c.count; ++i)
        EXPECT_FALSE(c.points[i].x == 1000 || c.points[i].y == 1000) << "point " << i;
}

TEST_P(PathTable, PassesThroughEveryTwentyFifthPointAndEndsOnTheLast) {
    const PathCase& c = GetParam();
    EXPECT_TRUE(same(c.points[0], c.first));
    EXPECT_TRUE(same(c.points[c.count - 1], c.last))
        << "last point is " << c.points[c.count - 1].x << ", " << c.points[c.count - 1].y;
    ASSERT_EQ(c.every_25th.size(), static_cast<std::size_t>((c.count - 1) / 25 + 1));
    for (std::size_t k = 0; k < c.every_25th.size(); ++k) {
        const PathPoint p = c.points[k * 25];
        EXPECT_TRUE(same(p, c.every_25th[k]))
            << "point " << k * 25 << " is " << p.x << ", " << p.y << ", wanted "
            << c.every_25th[k].x << ", " << c.every_25th[k].y;
    }
}

// The mirrored and shifted runs of the waves reach their stated edges only with this extent.
TEST_P(PathTable, FillsExactlyItsExtent) {
    const PathCase& c = GetParam();
    std::int32_t min_x = c.points[0].x;
    std::int32_t max_x = c.points[0].x;
    std::int32_t min_y = c.points[0].y;
    std::int32_t max_y = c.points[0].y;
    for (std::int32_t i = 1; i < c.count; ++i) {
        min_x = std::min(min_x, c.points[i].x);
        max_x = std::max(max_x, c.points[i].x);
        min_y = std::min(min_y, c.points[i].y);
        max_y = std::max(max_y, c.points[i].y);
    }
    EXPECT_EQ(min_x, c.min_x);
    EXPECT_EQ(max_x, c.max_x);
    EXPECT_EQ(min_y, c.min_y);
    EXPECT_EQ(max_y, c.max_y);
}

TEST_P(PathTable, StepsBetweenPointsStaySmall) {
    const PathCase& c = GetParam();
    for (std::int32_t i = 0; i + 1 < c.count; ++i) {
        const std::int32_t dx = c.points[i + 1].x - c.points[i].x;
        const std::int32_t dy = c.points[i + 1].y - c.points[i].y;
        const double length = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        EXPECT_LE(std::abs(dx), 6) << "step " << i;
        EXPECT_LE(std::abs(dy), 6) << "step " << i;
        EXPECT_GE(length, 2.8) << "step " << i;
        EXPECT_LE(length, 6.8) << "step " << i;
    }
}

TEST_P(PathTable, AverageStepIsNearFourPointTwoPixels) {
    const PathCase& c = GetParam();
    double total = 0.0;
    for (std::int32_t i = 0; i + 1 < c.count; ++i) {
        const double dx = c.points[i + 1].x - c.points[i].x;
        const double dy = c.points[i + 1].y - c.points[i].y;
        total += std::sqrt(dx * dx + dy * dy);
    }
    EXPECT_NEAR(total / (c.count - 1), 4.2, 0.25);
}

// Rounding to pixels must not make an enemy jitter back and forth: each step keeps within 60
// degrees of the one before.
TEST_P(PathTable, NeverTurnsSharply) {
    const PathCase& c = GetParam();
    for (std::int32_t i = 1; i + 1 < c.count; ++i) {
        const double ax = c.points[i].x - c.points[i - 1].x;
        const double ay = c.points[i].y - c.points[i - 1].y;
        const double bx = c.points[i + 1].x - c.points[i].x;
        const double by = c.points[i + 1].y - c.points[i].y;
        const double cosine =
            (ax * bx + ay * by) / std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
        EXPECT_GT(cosine, 0.5) << "at point " << i;
    }
}

// path_4 only bends; the others loop or sweep across their own track as their shapes say.
TEST_P(PathTable, CrossesItsOwnTrackWhereItLoops) {
    const PathCase& c = GetParam();
    EXPECT_EQ(count_self_crossings(c), c.self_crossings);
}

INSTANTIATE_TEST_SUITE_P(Waves, PathTable, ::testing::ValuesIn(path_cases()),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
