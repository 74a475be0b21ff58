// What the game should show, taken from its own data file: the palette as the X server shows it,
// regions of the sprite sheet, text in the game's font and the panic picture; and the search
// for them in a screenshot.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <string>
#include <vector>

#include "x_display.h"

// One pixel of a picture to look for, relative to its top-left corner.
struct Dot {
    std::int32_t dx;
    std::int32_t dy;
    std::uint32_t rgb;
};

// A picture to look for. Pixels of colour 0 (see-through in the game's sprites, the background
// of its text) are left out of every comparison, and coloured pixels come first: most of the
// screen is black, so they rule out a wrong place soonest.
struct Picture {
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::vector<Dot> dots;
};

struct Place {
    std::int32_t x;
    std::int32_t y;
};

// A rectangle of screen pixels, right and bottom edges excluded.
struct Area {
    std::int32_t x0, y0, x1, y1;
};

// The data file the game runs with, loaded through the library without a display.
class GameData {
  public:
    GameData() = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;
    ~GameData();

    // Loads image1.dat with the password from snoff.cfg in `dir`. False, with a reason, when it
    // cannot.
    bool load(const std::string& dir, std::string& error);

    // The 0xRRGGBB value the X server shows for palette index `index`.
    std::uint32_t screen_rgb(std::int32_t index) const;

    // Region of the sprite sheet; with `see_through`, its colour 0 pixels are left out.
    Picture sheet_region(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                         bool see_through) const;
    // A line of text as the game writes it with its font in palette colour `colour`.
    Picture text(const std::string& line, std::int32_t colour) const;
    // The whole panic picture, every pixel compared.
    Picture panic_picture() const;
    // A region of the sprite sheet as plain 0xRRGGBB values, row by row.
    std::vector<std::uint32_t> sheet_rgb(std::int32_t x, std::int32_t y, std::int32_t w,
                                         std::int32_t h) const;
    // A sample object of the data file, as the mixer plays it: mono values from -1 to 1 at
    // `rate` frames a second.
    std::vector<float> sample_at_rate(std::int32_t object, std::int32_t rate) const;

  private:
    Picture from_bitmap(BITMAP* bitmap, std::int32_t x, std::int32_t y, std::int32_t w,
                        std::int32_t h, bool see_through) const;

    DATAFILE* data_ = nullptr;
};

// Data file objects, by position.
inline constexpr std::int32_t shot_sample_object = 10;

// True when every opaque pixel of `picture` placed at (x, y) equals the screen.
bool matches_at(const Screenshot& shot, const Picture& picture, std::int32_t x, std::int32_t y);
// Fraction of the opaque pixels of `picture` at (x, y) that equal the screen.
double match_fraction(const Screenshot& shot, const Picture& picture, std::int32_t x,
                      std::int32_t y);
// Every place inside `area` where `picture` matches exactly (the picture wholly inside).
std::vector<Place> find_all(const Screenshot& shot, const Picture& picture, const Area& area);
// Pixels inside `area` that are not black.
std::int32_t lit_pixels(const Screenshot& shot, const Area& area);
// Pixels inside `area` that differ between two screenshots.
std::int32_t changed_pixels(const Screenshot& a, const Screenshot& b, const Area& area);
