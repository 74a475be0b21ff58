// The looping path of waves 7 and 9 keeps the shape its flights depend on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "waves/loop_path.h"

namespace {

TEST(LoopPath, Has185PointsThenTheMarker) {
    // ASSERT stops the test on a wrong size, because the checks below index up to 185, the
    // marker's place.
    ASSERT_EQ(loop_path.size(), 186u);
    for (int i = 0; i < 185; ++i)
        EXPECT_FALSE(is_loop_path_end(loop_path[i])) << i;
    EXPECT_TRUE(is_loop_path_end(loop_path[185]));
    EXPECT_EQ(loop_path[0].x, 103);
    EXPECT_EQ(loop_path[0].half_y, 40);
    EXPECT_EQ(loop_path[184].x, 110);
    EXPECT_EQ(loop_path[184].half_y, 38);
}

TEST(LoopPath, StaysInItsBoxAndMovesInSmallSteps) {
    for (int i = 0; i < 185; ++i) {
        EXPECT_GE(loop_path[i].x, 103);
        EXPECT_LE(loop_path[i].x, 197);
        EXPECT_GE(loop_path[i].half_y, 38);
        EXPECT_LE(loop_path[i].half_y, 179);
        // Point 0 has no point before it to measure a step from.
        if (i > 0) {
            EXPECT_LE(std::abs(loop_path[i].x - loop_path[i - 1].x), 3) << i;
            EXPECT_LE(std::abs(loop_path[i].half_y - loop_path[i - 1].half_y), 4) << i;
        }
    }
}

TEST(LoopPath, TurnsAtItsRightmostColumnAndBottom) {
    for (int i = 0; i < 185; ++i) {
        const bool rightmost = i == 86 || i == 87 || i == 92 || i == 93;
        const bool lowest = i == 118 || i == 119 || i == 122;
        // Comparing two truth values checks both directions: the listed points must reach 197 and
        // no other point may. Points 88 to 91, between the two pairs, must therefore be off that
        // column.
        EXPECT_EQ(loop_path[i].x == 197, rightmost) << i;
        EXPECT_EQ(loop_path[i].half_y == 179, lowest) << i;
    }
    for (int i = 172; i < 185; ++i)
        EXPECT_EQ(loop_path[i].x, 110) << "the last stretch climbs straight up";
}

TEST(LoopPath, AnglesChangeInBands) {
    struct Band {
        int first, last, angle;
    };
    // Each band starts one past the end of the band before, from 0 to 184, so every point is
    // checked once. Angles rise by 12, or by 16 into 64 and 128; after 244 the next is 0, as 244 +
    // 12 = 256 wraps round.
    const Band bands[] = {{0, 77, 232},   {78, 83, 244},  {84, 87, 0},     {88, 93, 12},
                          {94, 99, 24},   {100, 115, 36}, {116, 119, 48},  {120, 122, 64},
                          {123, 127, 76}, {128, 133, 88}, {134, 169, 100}, {170, 176, 112},
                          {177, 184, 128}};
    for (const Band& b : bands)
        for (int i = b.first; i <= b.last; ++i)
            EXPECT_EQ(loop_path[i].angle, b.angle) << i;
}

} // namespace
