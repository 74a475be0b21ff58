// Where the page goes on the screen and the pointer's way between the two; the page's colours
// and its scaled copy for a true-colour screen.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"

std::int32_t largest_window_scale(std::int32_t desk_w, std::int32_t desk_h) {
    const std::int32_t by_width = (desk_w - window_room_w) / page_w;
    const std::int32_t by_height = (desk_h - window_room_h) / page_h;
    return std::max<std::int32_t>(1, std::min(by_width, by_height));
}

std::int32_t largest_window_hundredths(std::int32_t desk_w, std::int32_t desk_h, bool smooth) {
    const std::int32_t whole = largest_window_scale(desk_w, desk_h);
    if (whole >= 2 || !smooth)
        return whole * whole_scale;
    const std::int32_t by_width = (desk_w - window_room_w) * whole_scale / page_w;
    const std::int32_t by_height = (desk_h - window_room_h) * whole_scale / page_h;
    return std::max(whole_scale, std::min(by_width, by_height));
}

DisplayGeometry window_geometry(std::int32_t scale) {
    return {page_w * scale, page_h * scale, 0, 0, scale, page_w * scale, page_h * scale};
}

DisplayGeometry window_geometry_hundredths(std::int32_t hundredths) {
    if (hundredths % whole_scale == 0)
        return window_geometry(hundredths / whole_scale);
    const std::int32_t w = page_w * hundredths / whole_scale;
    const std::int32_t h = page_h * hundredths / whole_scale;
    return {w, h, 0, 0, 0, w, h};
}

std::string scale_text(std::int32_t hundredths) {
    std::string text = std::to_string(hundredths / whole_scale);
    const std::int32_t part = hundredths % whole_scale;
    if (part != 0)
        text += "." + std::to_string(part / 10) + (part % 10 != 0 ? std::to_string(part % 10) : "");
    return text;
}

DisplayGeometry fullscreen_geometry(std::int32_t desk_w, std::int32_t desk_h) {
    const std::int32_t scale =
        std::max<std::int32_t>(1, std::min(desk_w / page_w, desk_h / page_h));
    // A desktop smaller than the page still gets the whole page.
    const std::int32_t w = std::max(desk_w, page_w * scale);
    const std::int32_t h = std::max(desk_h, page_h * scale);
    return {w,
            h,
            (w - page_w * scale) / 2,
            (h - page_h * scale) / 2,
            scale,
            page_w * scale,
            page_h * scale};
}

namespace {

// a / b rounded down, for b > 0 and any a.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((b - 1 - a) / b);
}

} // namespace

std::int32_t screen_to_page(std::int32_t screen, std::int32_t origin, std::int32_t scale) {
    return static_cast<std::int32_t>(floor_div(screen - origin, scale));
}

std::int32_t page_to_screen(std::int32_t page, std::int32_t origin, std::int32_t scale) {
    return origin + page * scale + scale / 2;
}

std::int32_t screen_to_page(std::int32_t screen, std::int32_t origin, std::int32_t shown,
                            std::int32_t length) {
    const std::int64_t centre_twice = 2 * static_cast<std::int64_t>(screen - origin) + 1;
    return static_cast<std::int32_t>(floor_div(centre_twice * length, 2 * std::int64_t{shown}));
}

std::int32_t page_to_screen(std::int32_t page, std::int32_t origin, std::int32_t shown,
                            std::int32_t length) {
    const std::int64_t centre_twice = 2 * static_cast<std::int64_t>(page) + 1;
    return origin +
           static_cast<std::int32_t>(floor_div(centre_twice * shown, 2 * std::int64_t{length}));
}

void palette_to_screen_colours(const RGB* palette, ScreenColours& colours, ColourWidening widening,
                               PixelLayout layout) {
    const auto widen = [widening](unsigned char v) {
        if (widening == ColourWidening::library_pictures)
            return static_cast<std::uint32_t>(_rgb_scale_6[v & 63]);
        return static_cast<std::uint32_t>((v << 2) | (v >> 4));
    };
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const RGB& c = palette[i];
        const std::uint32_t r = widen(c.r);
        const std::uint32_t g = widen(c.g);
        const std::uint32_t b = widen(c.b);
        // R, G, B, A bytes in memory are a little-endian 0xAABBGGRR.
        colours[i] = layout == PixelLayout::xrgb ? (r << 16) | (g << 8) | b
                                                 : 0xff000000u | (b << 16) | (g << 8) | r;
    }
}

namespace {

// Page pixels [from_x, to_x) of one row, each a scale x scale block, into the picture's rows
// starting at `first_row`.
void scale_span_into(const unsigned char* from, const ScreenColours& colours, std::int32_t scale,
                     unsigned char* first_row, std::size_t pitch, std::int32_t from_x,
                     std::int32_t to_x) {
    std::uint32_t* to = reinterpret_cast<std::uint32_t*>(first_row) + from_x * scale;
    if (scale == 1) {
        for (std::int32_t x = from_x; x < to_x; ++x)
            *to++ = colours[from[x]];
        return;
    }
    for (std::int32_t x = from_x; x < to_x; ++x) {
        const std::uint32_t colour = colours[from[x]];
        for (std::int32_t k = 0; k < scale; ++k)
            *to++ = colour;
    }
    // The other rows of the block repeat the first.
    const std::size_t offset = sizeof(std::uint32_t) * static_cast<std::size_t>(from_x * scale);
    const std::size_t bytes =
        sizeof(std::uint32_t) * static_cast<std::size_t>((to_x - from_x) * scale);
    for (std::int32_t k = 1; k < scale; ++k)
        std::memcpy(first_row + static_cast<std::size_t>(k) * pitch + offset, first_row + offset,
                    bytes);
}

// Rows are compared eight pixels at a time: most of a changed row is not.
constexpr std::int32_t group = 8;
static_assert(page_w % group == 0);
// A row's groups, one bit each.
static_assert(page_w / group > 64 && page_w / group <= 128);

bool same_group(const unsigned char* a, const unsigned char* b) {
    std::uint64_t u;
    std::uint64_t v;
    std::memcpy(&u, a, sizeof u);
    std::memcpy(&v, b, sizeof v);
    return u == v;
}

} // namespace

void scale_page_into(BITMAP* page, const ScreenColours& colours, std::int32_t scale,
                     unsigned char* top_left, std::size_t pitch) {
    for (std::int32_t y = 0; y < page_h; ++y)
        scale_span_into(page->line[y], colours, scale,
                        top_left + static_cast<std::size_t>(y * scale) * pitch, pitch, 0, page_w);
}

namespace {

// The rectangles of runs of changed rows, each as wide as the widest change in it.
struct ChangedRows {
    std::vector<PageRect>& changed;
    bool in_run = false;
    PageRect run{};

    // Row y changed from `from` to `to`.
    void add(std::int32_t y, std::int32_t from, std::int32_t to) {
        if (!in_run) {
            run = {from, y, to - from, 1};
            in_run = true;
            return;
        }
        const std::int32_t left = std::min(run.x, from);
        const std::int32_t right = std::max(run.x + run.w, to);
        run = {left, run.y, right - left, run.h + 1};
    }

    // A row that did not change, or the last, ends the run.
    void end_run() {
        if (in_run)
            changed.push_back(run);
        in_run = false;
    }
};

} // namespace

void update_page_into(BITMAP* page, const ScreenColours& colours, std::int32_t scale,
                      unsigned char* top_left, std::size_t pitch, ShownPage& shown,
                      std::vector<PageRect>& changed) {
    changed.clear();
    if (!shown.valid || shown.colours != colours) {
        scale_page_into(page, colours, scale, top_left, pitch);
        for (std::int32_t y = 0; y < page_h; ++y)
            std::memcpy(&shown.pixels[static_cast<std::size_t>(y * page_w)], page->line[y], page_w);
        shown.colours = colours;
        shown.valid = true;
        changed.push_back({0, 0, page_w, page_h});
        return;
    }
    ChangedRows rows{changed};
    for (std::int32_t y = 0; y < page_h; ++y) {
        unsigned char* was = &shown.pixels[static_cast<std::size_t>(y * page_w)];
        const unsigned char* now = page->line[y];
        // Most rows have not changed: one fast comparison of the whole row passes them by.
        if (std::memcmp(was, now, page_w) == 0) {
            rows.end_run();
            continue;
        }
        // Only the groups of pixels that changed are drawn; the row's span runs from the first
        // to the end of the last.
        std::int32_t from_x = page_w;
        std::int32_t to_x = 0;
        unsigned char* first_row = top_left + static_cast<std::size_t>(y * scale) * pitch;
        for (std::int32_t x = 0; x < page_w; x += group) {
            if (same_group(was + x, now + x))
                continue;
            scale_span_into(now, colours, scale, first_row, pitch, x, x + group);
            std::memcpy(was + x, now + x, group);
            from_x = std::min(from_x, x);
            to_x = x + group;
        }
        rows.add(y, from_x, to_x);
    }
    rows.end_run();
}

namespace {

// Screen pixel j of `shown` along an axis of `length` page pixels: the page pixel it starts from
// and how much of the next it mixes in, in 256ths (0: none). Each mixes the page pixels under it
// by how much of it each covers, as a box filter does, but the one nearest a page pixel's centre
// shows that pixel alone.
void smoothing_weights(std::int32_t shown, std::int32_t length, std::vector<std::int32_t>& from,
                       std::vector<std::uint32_t>& mix) {
    from.assign(static_cast<std::size_t>(shown), 0);
    mix.assign(static_cast<std::size_t>(shown), 0);
    const std::int64_t w = shown;
    const std::int64_t l = length;
    for (std::int64_t j = 0; j < w; ++j) {
        const std::int64_t under = j * l / w;
        from[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(under);
        if (page_to_screen(static_cast<std::int32_t>(under), 0, shown, length) == j ||
            (under + 1 < l &&
             page_to_screen(static_cast<std::int32_t>(under + 1), 0, shown, length) == j)) {
            from[static_cast<std::size_t>(j)] =
                screen_to_page(static_cast<std::int32_t>(j), 0, shown, length);
            continue;
        }
        // The share of the screen pixel [j, j + 1) past the edge at (under + 1) * w / l.
        const std::int64_t past = (j + 1) * l - (under + 1) * w;
        const std::int64_t share = past <= 0 ? 0 : (past * 256 + l / 2) / l;
        if (share >= 256)
            from[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(under + 1);
        else if (share > 0)
            mix[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(share);
    }
}

// (256 - mix) / 256 of `a` and mix / 256 of `b`, each 8-bit channel of 0x00RRGGBB alone; `a`
// itself when mix is 0.
inline std::uint32_t mixed(std::uint32_t a, std::uint32_t b, std::uint32_t mix) {
    const std::uint32_t keep = 256 - mix;
    const std::uint32_t red_blue = ((a & 0xff00ffu) * keep + (b & 0xff00ffu) * mix) >> 8;
    const std::uint32_t green = ((a & 0x00ff00u) * keep + (b & 0x00ff00u) * mix) >> 8;
    return (red_blue & 0xff00ffu) | (green & 0x00ff00u);
}

// Screen columns [first, end) of one page row, mixed across from the page's pixels.
void mix_across(const unsigned char* row, const ScreenColours& colours, const SmoothedPage& s,
                std::uint32_t* out, std::int32_t first, std::int32_t end) {
    // Mixed whether or not a column mixes: the columns that do come too irregularly for a branch.
    for (std::int32_t j = first; j < end; ++j) {
        const auto at = static_cast<std::size_t>(j);
        out[j] = mixed(colours[row[s.col_from[at]]], colours[row[s.col_next[at]]], s.col_mix[at]);
    }
}

} // namespace

void prepare_smoothed_page(SmoothedPage& s, std::int32_t w, std::int32_t h) {
    s.w = w;
    s.h = h;
    smoothing_weights(w, page_w, s.col_from, s.col_mix);
    s.col_next = s.col_from;
    for (std::size_t j = 0; j < s.col_next.size(); ++j)
        s.col_next[j] += s.col_mix[j] != 0 ? 1 : 0;
    smoothing_weights(h, page_h, s.row_from, s.row_mix);
    s.col_first.assign(page_w, w);
    s.col_end.assign(page_w, 0);
    for (std::int32_t j = 0; j < w; ++j) {
        const std::int32_t x = s.col_from[static_cast<std::size_t>(j)];
        const std::int32_t last = s.col_mix[static_cast<std::size_t>(j)] != 0 ? x + 1 : x;
        for (std::int32_t k = x; k <= last; ++k) {
            s.col_first[static_cast<std::size_t>(k)] =
                std::min(s.col_first[static_cast<std::size_t>(k)], j);
            s.col_end[static_cast<std::size_t>(k)] = j + 1;
        }
    }
    s.across.assign(static_cast<std::size_t>(w) * page_h, 0);
    s.span_first.assign(page_h, 0);
    s.span_end.assign(page_h, 0);
    s.changed_groups.assign(static_cast<std::size_t>(page_h) * group_words, 0);
}

void update_smoothed_page_into(BITMAP* page, const ScreenColours& colours, SmoothedPage& s,
                               unsigned char* top_left, std::size_t pitch, ShownPage& shown,
                               std::vector<PageRect>& changed) {
    changed.clear();
    const bool whole = !shown.valid || shown.colours != colours;
    // Each changed page row mixed across once, for the screen columns its changes reach.
    for (std::int32_t y = 0; y < page_h; ++y) {
        unsigned char* was = &shown.pixels[static_cast<std::size_t>(y * page_w)];
        const unsigned char* now = page->line[y];
        std::uint32_t* across = &s.across[static_cast<std::size_t>(y) * s.w];
        std::int32_t& first = s.span_first[static_cast<std::size_t>(y)];
        std::int32_t& end = s.span_end[static_cast<std::size_t>(y)];
        std::uint64_t* groups = &s.changed_groups[static_cast<std::size_t>(y) * group_words];
        first = s.w;
        end = 0;
        groups[0] = groups[1] = 0;
        if (whole) {
            std::memcpy(was, now, page_w);
            mix_across(now, colours, s, across, 0, s.w);
            first = 0;
            end = s.w;
            groups[0] = ~std::uint64_t{0};
            groups[1] = (std::uint64_t{1} << (page_w / group - 64)) - 1;
            continue;
        }
        if (std::memcmp(was, now, page_w) == 0)
            continue;
        for (std::int32_t x = 0; x < page_w; x += group) {
            if (same_group(was + x, now + x))
                continue;
            groups[x / group / 64] |= std::uint64_t{1} << (x / group % 64);
            std::memcpy(was + x, now + x, group);
            const std::int32_t from = s.col_first[static_cast<std::size_t>(x)];
            const std::int32_t to = s.col_end[static_cast<std::size_t>(x + group - 1)];
            mix_across(now, colours, s, across, from, to);
            first = std::min(first, from);
            end = std::max(end, to);
        }
    }
    shown.colours = colours;
    shown.valid = true;
    // Each screen row mixed once from its two page rows, where either changed.
    ChangedRows rows{changed};
    for (std::int32_t i = 0; i < s.h; ++i) {
        const std::int32_t y = s.row_from[static_cast<std::size_t>(i)];
        const std::uint32_t mix = s.row_mix[static_cast<std::size_t>(i)];
        std::int32_t first = s.span_first[static_cast<std::size_t>(y)];
        std::int32_t end = s.span_end[static_cast<std::size_t>(y)];
        if (mix != 0) {
            first = std::min(first, s.span_first[static_cast<std::size_t>(y + 1)]);
            end = std::max(end, s.span_end[static_cast<std::size_t>(y + 1)]);
        }
        if (first >= end) {
            rows.end_run();
            continue;
        }
        const std::uint32_t* upper = &s.across[static_cast<std::size_t>(y) * s.w];
        std::uint32_t* out =
            reinterpret_cast<std::uint32_t*>(top_left + static_cast<std::size_t>(i) * pitch);
        // Only the screen columns of the groups that changed, run by run of groups.
        const std::uint64_t* groups = &s.changed_groups[static_cast<std::size_t>(y) * group_words];
        for (std::int32_t word = 0; word < group_words; ++word) {
            std::uint64_t bits = groups[word];
            if (mix != 0)
                bits |= groups[group_words + word];
            while (bits != 0) {
                const int from_bit = __builtin_ctzll(bits);
                const std::uint64_t rest = ~(bits >> from_bit);
                const int length = rest == 0 ? 64 - from_bit : __builtin_ctzll(rest);
                bits &= length == 64 ? 0 : ~(((std::uint64_t{1} << length) - 1) << from_bit);
                const std::int32_t x = (word * 64 + from_bit) * group;
                const std::int32_t from = s.col_first[static_cast<std::size_t>(x)];
                const std::int32_t to = s.col_end[static_cast<std::size_t>(x + length * group - 1)];
                if (mix == 0) {
                    std::memcpy(out + from, upper + from,
                                sizeof(std::uint32_t) * static_cast<std::size_t>(to - from));
                    continue;
                }
                const std::uint32_t* lower = upper + s.w;
                for (std::int32_t j = from; j < to; ++j)
                    out[j] = mixed(upper[j], lower[j], mix);
            }
        }
        rows.add(i, first, end);
    }
    rows.end_run();
}

namespace {

unsigned char nearest_colour(const RGB* palette, int r, int g, int b) {
    int best = 0;
    int best_distance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = palette[i].r - r;
        const int dg = palette[i].g - g;
        const int db = palette[i].b - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return static_cast<unsigned char>(best);
}

// `text` in the library's 8x8 font, each of its pixels a `magnify` x `magnify` block, centred on
// `centre_x` with its top at `top`, on a black band a little wider and taller than the text.
void draw_large_text(BITMAP* out, const char* text, int centre_x, int top, int magnify,
                     int colour) {
    const int w = text_length(font, text);
    const int h = text_height(font);
    BITMAP* small = create_bitmap_ex(8, w, h);
    if (!small)
        return;
    clear_bitmap(small);
    textout_ex(small, font, text, 0, 0, colour, -1);
    const int big_w = w * magnify;
    const int big_h = h * magnify;
    const int left = centre_x - big_w / 2;
    rectfill(out, left - magnify * 2, top - magnify, left + big_w + magnify * 2 - 1,
             top + big_h + magnify - 1, 0);
    stretch_sprite(out, small, left, top, big_w, big_h);
    destroy_bitmap(small);
}

// The brightest colour of the palette in use, for text.
int white_of(const RGB* palette) {
    return nearest_colour(palette, 63, 63, 63);
}

} // namespace

void draw_paused_screen(BITMAP* shown, BITMAP* out) {
    // Each colour at half its brightness, as near as the palette has it (colour 0, black, too,
    // which the library's own nearest-colour search leaves out).
    PALETTE palette;
    get_palette(palette);
    unsigned char dim[256];
    for (int i = 0; i < 256; ++i)
        dim[i] = nearest_colour(palette, palette[i].r / 2, palette[i].g / 2, palette[i].b / 2);
    for (int y = 0; y < page_h; ++y)
        for (int x = 0; x < page_w; ++x)
            out->line[y][x] = dim[shown->line[y][x]];
    set_clip_rect(out, 0, 0, page_w - 1, page_h - 1);
    const int white = white_of(palette);
    draw_large_text(out, "PAUSED", page_w / 2, 180, 6, white);
    draw_large_text(out, "Click the window to go on", page_w / 2, 260, 2, white);
}

void draw_game_over_hint(BITMAP* shown, BITMAP* out) {
    blit(shown, out, 0, 0, 0, 0, page_w, page_h);
    set_clip_rect(out, 0, 0, page_w - 1, page_h - 1);
    PALETTE palette;
    get_palette(palette);
    draw_large_text(out, "F4: new game    Esc: quit", page_w / 2, 400, 2, white_of(palette));
}

void scale_page(BITMAP* page, const ScreenColours& colours, std::int32_t scale, BITMAP* out) {
    const std::size_t pitch = static_cast<std::size_t>(out->line[1] - out->line[0]);
    scale_page_into(page, colours, scale, out->line[0], pitch);
}

namespace {

const char* mode_name(DisplayMode m) {
    return m == DisplayMode::fullscreen ? "fullscreen" : "window";
}

} // namespace

DisplayMode starting_display_mode(const DisplayOptions& asked, const std::string& setting_path) {
    if (asked.mode)
        return *asked.mode;
    if (setting_path.empty())
        return DisplayMode::window;
    std::optional<DisplayMode> remembered;
    std::string error;
    // A damaged file costs the player only the remembered choice, never the game.
    if (!read_display_setting(setting_path, remembered, error))
        std::fprintf(stderr, "snoff: ignoring the display choice: %s\n", error.c_str());
    return remembered.value_or(DisplayMode::window);
}

std::int32_t chosen_window_scale(std::int32_t asked, std::int32_t desk_w, std::int32_t desk_h,
                                 bool smooth) {
    const std::int32_t fits = largest_window_hundredths(desk_w, desk_h, smooth);
    if (asked <= 0)
        return fits;
    const bool shown = smooth || asked % whole_scale == 0;
    if (asked <= fits && shown)
        return asked;
    // A fraction this screen cannot smooth: the whole scale under it, where that fits.
    const std::int32_t instead =
        shown ? fits : std::max(whole_scale, std::min(fits, asked / whole_scale * whole_scale));
    const std::string why = shown ? "does not fit the " + std::to_string(desk_w) + "x" +
                                        std::to_string(desk_h) + " desktop"
                                  : std::string("is not a whole number, which this screen needs");
    std::fprintf(stderr, "snoff: --scale %s %s; using %s\n", scale_text(asked).c_str(), why.c_str(),
                 scale_text(instead).c_str());
    return instead;
}

bool open_first_mode(DisplayMode wanted, bool (*open)(DisplayMode)) {
    if (open(wanted))
        return true;
    if (wanted != DisplayMode::fullscreen)
        return false;
    std::fprintf(stderr, "snoff: cannot fill the desktop (%s); playing in a window\n",
                 allegro_error);
    return open(DisplayMode::window);
}

void switch_display_mode(DisplayMode from, bool (*open)(DisplayMode),
                         const std::string& setting_path) {
    const DisplayMode to =
        from == DisplayMode::window ? DisplayMode::fullscreen : DisplayMode::window;
    if (open(to)) {
        // A choice that cannot be kept costs the next run only the choice.
        std::string error;
        if (!setting_path.empty() && !write_display_setting(setting_path, to, error))
            std::fprintf(stderr, "snoff: cannot remember the display choice: %s\n", error.c_str());
        return;
    }
    const std::string reason = allegro_error;
    // The mode the game was in opened before: back to it, or there is no screen left.
    if (!open(from)) {
        allegro_exit();
        std::fprintf(stderr, "snoff: no screen left after failing to switch to %s: %s\n",
                     mode_name(to), reason.c_str());
        std::exit(1);
    }
    std::fprintf(stderr, "snoff: cannot switch to %s: %s\n", mode_name(to), reason.c_str());
}
