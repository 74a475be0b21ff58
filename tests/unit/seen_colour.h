// How a colour looks to a player, for the data file's readability checks: sRGB to relative
// luminance and CIE L*a*b* (D65), the CIEDE2000 colour difference and the WCAG contrast ratio.
#pragma once

struct Srgb {
    double r, g, b; // 0..1, as shown
};

struct Lab {
    double l, a, b;
};

// Light of one sRGB channel, 0..1.
double linear_of(double channel);
// sRGB of one linear channel, 0..1.
double srgb_of(double linear);

// Relative luminance as WCAG defines it: 0 black, 1 white.
double luminance_of(const Srgb& c);

// (lighter + 0.05) / (darker + 0.05): 1 for equal luminances, 21 for white on black.
double contrast_ratio(double luminance_a, double luminance_b);

Lab lab_of(const Srgb& c);

// CIEDE2000 with kL = kC = kH = 1 (Sharma, Wu and Dalal, 2005).
double ciede2000(const Lab& x, const Lab& y);

// Hue angle of a L*a*b* colour in degrees, 0..360 (0 red, 90 yellow, 180 green, 270 blue).
double hue_degrees(const Lab& c);
