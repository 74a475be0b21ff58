// The touch test that decides every hit.
#include "game_fixture.h"

#include "common/common.h"

namespace {

TEST(Common, TouchIsStrictlyLessThan16OnBothAxes) {
    struct Case {
        int dx, dy;
        bool touching;
    };
    // The pair (15, -16) is near enough in x but one too far in y, so it fails: both distances
    // must be under 16, whatever their signs.
    const Case cases[] = {{0, 0, true},    {15, 15, true}, {-15, -15, true}, {16, 0, false},
                          {-16, 0, false}, {0, 16, false}, {0, -16, false},  {15, -16, false},
                          {-15, 15, true}, {100, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(touches(100 + c.dx, 200 + c.dy, 100, 200), c.touching) << c.dx << "," << c.dy;
}

} // namespace
