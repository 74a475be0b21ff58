// The colour formulas behind the data file's readability checks, against published values.
#include <gtest/gtest.h>

#include "seen_colour.h"

namespace {

// Pairs from Sharma, Wu and Dalal's CIEDE2000 test data, chosen for the places the formula is
// easy to get wrong: hue angles either side of 180 degrees apart, the mean hue across 0, and
// near-neutral and very dark colours.
TEST(SeenColour, Ciede2000MatchesThePublishedTestPairs) {
    struct Pair {
        Lab x, y;
        double delta_e;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0009}, 7.1792},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{50.0, -0.001, 2.49}, {50.0, 0.0009, -2.49}, 4.8045},
        {{50.0, -0.001, 2.49}, {50.0, 0.0011, -2.49}, 4.7461},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(ciede2000(p.x, p.y), p.delta_e, 1e-4) << p.x.l << " " << p.x.a << " " << p.x.b;
        // The difference does not depend on which colour comes first.
        EXPECT_NEAR(ciede2000(p.y, p.x), p.delta_e, 1e-4);
    }
    EXPECT_EQ(ciede2000({40.0, 10.0, -20.0}, {40.0, 10.0, -20.0}), 0.0);
}

TEST(SeenColour, LuminanceAndContrastFollowTheWcagDefinition) {
    EXPECT_NEAR(luminance_of({1, 1, 1}), 1.0, 1e-9);
    EXPECT_EQ(luminance_of({0, 0, 0}), 0.0);
    EXPECT_NEAR(contrast_ratio(1.0, 0.0), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(0.3, 0.3), 1.0, 1e-9);
    // Grey #767676 is the lightest grey that passes 4.5:1 on white; #777777 just fails.
    const double g76 = luminance_of({118 / 255.0, 118 / 255.0, 118 / 255.0});
    const double g77 = luminance_of({119 / 255.0, 119 / 255.0, 119 / 255.0});
    EXPECT_NEAR(contrast_ratio(1.0, g76), 4.54, 0.005);
    EXPECT_LT(contrast_ratio(g77, 1.0), 4.5);
    // Green carries most of the light, blue the least.
    EXPECT_NEAR(luminance_of({0, 1, 0}), 0.7152, 1e-9);
    EXPECT_NEAR(luminance_of({0, 0, 1}), 0.0722, 1e-9);
    EXPECT_NEAR(srgb_of(linear_of(0.5)), 0.5, 1e-9);
}

TEST(SeenColour, LabOfSrgbPrimariesAndWhite) {
    struct Case {
        Srgb in;
        Lab out;
    };
    const Case cases[] = {{{1, 1, 1}, {100.0, 0.0, 0.0}},
                          {{1, 0, 0}, {53.24, 80.09, 67.20}},
                          {{0, 1, 0}, {87.73, -86.18, 83.18}},
                          {{0, 0, 1}, {32.30, 79.19, -107.86}}};
    for (const Case& c : cases) {
        const Lab lab = lab_of(c.in);
        EXPECT_NEAR(lab.l, c.out.l, 0.05);
        EXPECT_NEAR(lab.a, c.out.a, 0.05);
        EXPECT_NEAR(lab.b, c.out.b, 0.05);
    }
    EXPECT_NEAR(hue_degrees({50, 10, 0}), 0.0, 1e-9);
    EXPECT_NEAR(hue_degrees({50, 0, 10}), 90.0, 1e-9);
    EXPECT_NEAR(hue_degrees({50, 0, -10}), 270.0, 1e-9);
}

} // namespace
