// Colour formulas as published; the constants are those of the sRGB, CIELAB and CIEDE2000
// definitions.
#include "seen_colour.h"

#include <algorithm>
#include <cmath>

namespace {

// The colour formulas build on one another: linear_of undoes the sRGB curve, luminance_of and
// lab_of weight the linear channels, and ciede2000 compares two Lab colours. Angles are held in
// degrees and turned to radians only for the trigonometric calls. The functions keep no state, so
// they can be called in any order.
constexpr double pi = 3.14159265358979323846;

double degrees(double radians) {
    return radians * 180.0 / pi;
}

double radians(double degrees) {
    return degrees * pi / 180.0;
}

// Hue angle of (a, b) in degrees, 0..360; 0 for a neutral colour.
double angle_of(double b, double a) {
    // The test is needed for a negative zero: atan2(0, -0.0) is 180 degrees, not 0.
    if (a == 0.0 && b == 0.0)
        return 0.0;
    const double h = degrees(std::atan2(b, a));
    // atan2 gives -180 to 180, so b = -10 with a = 0 comes out as -90 and is returned as 270.
    return h < 0.0 ? h + 360.0 : h;
}

double lab_f(double t) {
    constexpr double delta = 6.0 / 29.0;
    // The straight piece avoids the cube root's steep slope near zero. Both pieces give 6/29 at
    // the join, and t = 0 gives 4/29, which makes L exactly the 116 * 4/29 - 16 = 0 of black.
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0 * delta * delta) + 4.0 / 29.0;
}

} // namespace

double linear_of(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double srgb_of(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

double luminance_of(const Srgb& c) {
    return 0.2126 * linear_of(c.r) + 0.7152 * linear_of(c.g) + 0.0722 * linear_of(c.b);
}

double contrast_ratio(double luminance_a, double luminance_b) {
    const double hi = std::max(luminance_a, luminance_b);
    const double lo = std::min(luminance_a, luminance_b);
    return (hi + 0.05) / (lo + 0.05);
}

Lab lab_of(const Srgb& c) {
    const double r = linear_of(c.r), g = linear_of(c.g), b = linear_of(c.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // D65 white.
    const double fx = lab_f(x / 0.95047), fy = lab_f(y / 1.0), fz = lab_f(z / 1.08883);
    // White makes all three ratios 1, giving L = 100 and a = b = 0.
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double hue_degrees(const Lab& c) {
    return angle_of(c.b, c.a);
}

double ciede2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double c_mean = (c1 + c2) / 2.0;
    const double c7 = std::pow(c_mean, 7.0);
    // g goes from 0.5 for near-neutral colours towards 0 for strong ones, so only weak colours
    // have their a axis stretched, by up to 1.5.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    const double hp1 = angle_of(x.b, a1), hp2 = angle_of(y.b, a2);

    const double dl = y.l - x.l;
    const double dc = cp2 - cp1;
    double dh = 0.0;
    if (cp1 * cp2 != 0.0) {
        // The shorter way round the circle is taken: from 350 to 10 the raw -340 becomes 20. If
        // either colour is neutral its hue means nothing and dh stays 0.
        dh = hp2 - hp1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double d_big_h = 2.0 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2.0));

    const double l_mean = (x.l + y.l) / 2.0;
    const double cp_mean = (cp1 + cp2) / 2.0;
    // The sum is left unhalved when a colour is neutral: that hue is 0, so the sum is the other
    // colour's hue.
    double hp_mean = hp1 + hp2;
    if (cp1 * cp2 != 0.0) {
        // Hues more than 180 apart are averaged across 0: 300 and 20 give (320 + 360) / 2 = 340,
        // not 160.
        if (std::fabs(hp1 - hp2) <= 180.0)
            hp_mean /= 2.0;
        else if (hp1 + hp2 < 360.0)
            hp_mean = (hp1 + hp2 + 360.0) / 2.0;
        else
            hp_mean = (hp1 + hp2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(hp_mean - 30.0)) +
                     0.24 * std::cos(radians(2.0 * hp_mean)) +
                     0.32 * std::cos(radians(3.0 * hp_mean + 6.0)) -
                     0.20 * std::cos(radians(4.0 * hp_mean - 63.0));
    // This peaks at 30 for a mean hue of 275, so the rotation term rt matters mainly among blues.
    const double d_theta = 30.0 * std::exp(-std::pow((hp_mean - 275.0) / 25.0, 2.0));
    const double cp7 = std::pow(cp_mean, 7.0);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
    const double l50 = (l_mean - 50.0) * (l_mean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cp_mean;
    const double sh = 1.0 + 0.015 * cp_mean * t;
    const double rt = -std::sin(radians(2.0 * d_theta)) * rc;

    const double tl = dl / sl, tc = dc / sc, th = d_big_h / sh;
    // The signs of tc and th matter in the last product. Swapping the colours flips both, so the
    // result stays the same.
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}
