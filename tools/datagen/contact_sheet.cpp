// Contact sheet of the packed data file: every sprite entry, HUD piece, the floor tile, the
// strip and the panic picture, at twice their size and labelled, and the small sprites as they
// show in play, written as one PNG.
// usage: snoff-contact-sheet DATAFILE OUT.png   (the password comes from snoff.cfg beside it)
#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <loadpng.h>
#include <string>
#include <vector>

#include "art/sheet_layout.h"

namespace {

// A region with entry 0 or above is labelled by that number, drawn with colour 0 see-through, and
// may leave name null. One with entry -1 is labelled by name, so name must be set, and is drawn
// opaque.
struct Region {
    std::int32_t entry; // sprite number, or -1 for a named piece
    const char* name;
    std::int32_t x, y, w, h;
};

// Corner and size of every region the game reads from the sprite sheet.
std::vector<Region> regions() {
    std::vector<Region> out;
    // Entries 0 to 59 sit in regular blocks, so their corners are computed. Numbers 60 to 225 and
    // 249 are not listed.
    for (std::int32_t i = 0; i < 20; ++i)
        out.push_back({i, nullptr, 32 * i, 0, 32, 32});
    for (std::int32_t i = 20; i < 40; ++i)
        out.push_back({i, nullptr, 32 * (i - 20), 32, 32, 32});
    for (std::int32_t i = 40; i < 44; ++i)
        out.push_back({i, nullptr, 32 * (i - 40), 160, 32, 32});
    // Two columns of 16-pixel cells from (0, 128): entry 47 gives column 3 % 2 = 1 and row 3 / 2 =
    // 1, so its corner is (16, 144).
    for (std::int32_t i = 44; i < 48; ++i)
        out.push_back({i, nullptr, 16 * ((i - 44) % 2), 128 + 16 * ((i - 44) / 2), 16, 16});
    for (std::int32_t i = 48; i < 56; ++i)
        out.push_back({i, nullptr, 64 + 16 * ((i - 48) % 4), 128 + 16 * ((i - 48) / 4), 16, 16});
    for (std::int32_t i = 56; i < 60; ++i)
        out.push_back({i, nullptr, 32 + 16 * ((i - 56) % 2), 128 + 16 * ((i - 56) / 2), 16, 16});
    out.push_back({226, nullptr, 352, 32, 64, 32});
    out.push_back({227, nullptr, 448, 32, 64, 32});
    out.push_back({228, nullptr, 416, 32, 32, 32});
    out.push_back({229, nullptr, 512, 32, 64, 64});
    // Five to a row from (320, 288): entry 244 is the fifteenth, column 4 and row 2, so its corner
    // is (576, 416).
    for (std::int32_t i = 230; i < 245; ++i)
        out.push_back({i, nullptr, 320 + 64 * ((i - 230) % 5), 288 + 64 * ((i - 230) / 5), 64, 64});
    for (std::int32_t i = 245; i < 249; ++i)
        out.push_back({i, nullptr, 256 + 32 * (i - 245), 64, 32, 32});
    // The corners and widths follow no grid, so each is listed as x, y, width, height, and the
    // position in the table plus 250 is the entry number. The last two, entries 292 and 293, share
    // a corner and differ only in width, 17 against 19.
    static const std::int32_t glyphs[44][4] = {
        {0, 331, 20, 21},   {23, 331, 17, 21},  {41, 331, 18, 21},  {60, 331, 18, 21},
        {80, 331, 17, 21},  {98, 331, 17, 21},  {117, 331, 19, 21}, {136, 331, 18, 21},
        {2, 357, 6, 21},    {9, 357, 18, 21},   {28, 357, 18, 21},  {47, 357, 18, 21},
        {66, 357, 31, 21},  {113, 357, 21, 21}, {135, 357, 21, 21}, {13, 381, 17, 21},
        {31, 381, 21, 21},  {54, 381, 17, 21},  {73, 381, 18, 21},  {91, 381, 14, 21},
        {106, 381, 18, 21}, {125, 381, 20, 21}, {15, 405, 31, 21},  {47, 405, 20, 21},
        {67, 405, 21, 21},  {88, 405, 19, 21},  {108, 405, 21, 21}, {15, 429, 9, 21},
        {25, 429, 19, 21},  {46, 429, 17, 21},  {65, 429, 16, 21},  {83, 429, 18, 21},
        {101, 429, 19, 21}, {120, 429, 18, 21}, {4, 455, 18, 21},   {23, 455, 18, 21},
        {42, 455, 6, 21},   {48, 455, 7, 24},   {58, 455, 6, 21},   {65, 455, 6, 21},
        {74, 455, 14, 21},  {94, 455, 21, 21},  {117, 455, 17, 21}, {117, 455, 19, 21}};
    for (std::int32_t k = 0; k < 44; ++k)
        out.push_back({250 + k, nullptr, glyphs[k][0], glyphs[k][1], glyphs[k][2], glyphs[k][3]});
    // The main loop finds "HUD left" and "floor 3x3" by comparing these names, so a changed name
    // must change there too.
    out.push_back({-1, "HUD left", 320, 160, 320, 61});
    out.push_back({-1, "HUD right", 320, 224, 320, 61});
    out.push_back({-1, "logo", 0, 96, 160, 32});
    out.push_back({-1, "gauge cover", 490, 180, 65, 12});
    out.push_back({-1, "floor 3x3", 0, 192, 32, 32});
    return out;
}

// Copies a region at 2x; colour 0 stays see-through unless `opaque`.
void paste(BITMAP* out, BITMAP* src, const RGB* pal, std::int32_t sx, std::int32_t sy,
           std::int32_t w, std::int32_t h, std::int32_t dx, std::int32_t dy, std::int32_t scale,
           bool opaque) {
    // src must be an 8-bit bitmap, since its pixels index pal, and the region must lie inside it:
    // getpixel gives -1 beyond the edges, which is no valid index.
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const std::int32_t c = getpixel(src, sx + x, sy + y);
            if (c == 0 && !opaque)
                continue;
            // The library's palette holds 0 to 63 for each component, so times 4 brings it to 0 to
            // 252.
            const std::int32_t rgb = makecol(pal[c].r * 4, pal[c].g * 4, pal[c].b * 4);
            // rectfill includes both corners, hence the - 1: at scale 3 the first pixel fills
            // columns dx to dx + 2.
            rectfill(out, dx + x * scale, dy + y * scale, dx + x * scale + scale - 1,
                     dy + y * scale + scale - 1, rgb);
        }
}

} // namespace

// Composes everything on one tall canvas, with y as the running top edge of the next block, then
// saves only the rows used. Game art stays in 8-bit bitmaps until paste turns it into true colour.
// Returns 2 for wrong usage, 1 when start-up, loading or saving fails.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: snoff-contact-sheet DATAFILE OUT.png\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    std::string cfg = argv[1];
    const std::size_t slash = cfg.find_last_of('/');
    // The slash is kept: "out/a.dat" gives "out/snoff.cfg", and a bare "a.dat" gives "snoff.cfg"
    // in the current directory.
    cfg = (slash == std::string::npos ? std::string() : cfg.substr(0, slash + 1)) + "snoff.cfg";
    push_config_state();
    set_config_file(cfg.c_str());
    // Copied into a string because the library owns the returned text, which goes away with the
    // configuration state popped next.
    const std::string password = get_config_string("data", "password", "");
    pop_config_state();
    packfile_password(password.c_str());
    DATAFILE* data = load_datafile(argv[1]);
    // The password is a global setting of the library's file layer, so it is dropped once the load
    // is over, before the PNG is written.
    packfile_password(nullptr);
    if (!data) {
        std::fprintf(stderr, "snoff-contact-sheet: cannot load %s\n", argv[1]);
        return 1;
    }
    // Objects are taken by position, so these indexes must follow the order in which the data file
    // is packed. They belong to data and must not be destroyed one by one.
    BITMAP* sheet = static_cast<BITMAP*>(data[1].dat);
    BITMAP* strip = static_cast<BITMAP*>(data[2].dat);
    const RGB* pal = static_cast<const RGB*>(data[7].dat);
    BITMAP* panic = static_cast<BITMAP*>(data[8].dat);
    FONT* text = static_cast<FONT*>(data[9].dat);

    // This has to come after the load: the library converts bitmaps to the current depth as it
    // reads them, and paste needs the palette indexes of the default 8-bit depth.
    set_color_depth(24); // no alpha channel in the PNG
    const std::int32_t width = 1400;
    BITMAP* out = create_bitmap(width, 2400);
    const std::int32_t background = makecol(92, 96, 104);
    clear_to_color(out, background);
    const std::int32_t ink = makecol(255, 255, 255);

    // Sprite entries and pieces, packed in rows left to right.
    std::int32_t x = 8, y = 8, row_h = 0;
    for (const Region& r : regions()) {
        const std::int32_t scale = r.w > 100 ? 1 : 2;
        // At least 40 pixels wide, so a label fits over a narrow piece: a 6-wide glyph is 12 at 2x
        // but gets a cell of 50.
        const std::int32_t cell_w = std::max(r.w * scale, 40) + 10;
        if (r.entry == -1 && r.name && std::string(r.name) == "HUD left") {
            x = 8;
            y += row_h + 6;
            row_h = 0;
        }
        // The wrap is tested before drawing, and row_h holds the tallest piece of the row being
        // closed.
        if (x + cell_w > width) {
            x = 8;
            y += row_h + 6;
            row_h = 0;
        }
        char label[32];
        if (r.entry >= 0)
            std::snprintf(label, sizeof label, "%d", r.entry);
        else
            std::snprintf(label, sizeof label, "%s", r.name);
        textout_ex(out, font, label, x, y, ink, -1);
        if (r.name && std::string(r.name) == "floor 3x3") {
            for (std::int32_t ty = 0; ty < 3; ++ty)
                for (std::int32_t tx = 0; tx < 3; ++tx)
                    paste(out, sheet, pal, r.x, r.y, 32, 32, x + tx * 64, y + 10 + ty * 64, 2,
                          true);
            x += 3 * 64 + 10;
            row_h = std::max(row_h, 3 * 64 + 14);
            continue;
        }
        const bool opaque = r.entry < 0;
        paste(out, sheet, pal, r.x, r.y, r.w, r.h, x, y + 10, r.w >= 160 ? 2 : scale, opaque);
        const std::int32_t used_w = (r.w >= 160 ? r.w * 2 : r.w * scale) + 10;
        const std::int32_t used_h = (r.w >= 160 ? r.h * 2 : r.h * scale) + 14;
        // The HUD's left half moves x on by 320 * 2 + 10 = 650, while a narrow glyph still moves
        // it by its whole cell.
        x += std::max(used_w, cell_w);
        row_h = std::max(row_h, used_h);
    }
    // The last row was never closed by a wrap, so its height is added here.
    y += row_h + 10;

    // The HUD as the game assembles it, full and with every gauge empty, at 2x.
    BITMAP* band = create_bitmap_ex(8, 640, 61);
    // Three passes despite the name: 0 shows full gauges, 1 empty ones, 2 the warp. Passes 1 and 2
    // both show a zero score.
    for (std::int32_t empty = 0; empty < 3; ++empty) {
        // Both halves are drawn afresh each pass, which wipes the covers of pass 1, so the warp
        // shows full gauges again.
        blit(sheet, band, 320, 160, 0, 0, 320, 61);
        blit(sheet, band, 320, 224, 320, 0, 320, 61);
        if (empty == 2) {
            // The logo during a warp: each row shifted by a tenth of the cosine table's value.
            for (std::int32_t i = 0; i < 32; ++i) {
                // The cast cuts towards zero: row 0 gives 32 * cos(1.0) = 17.3, so 17 to the
                // right, and row 31 gives 32 * cos(2.24) = -19.9, so 19 to the left.
                const std::int32_t shift =
                    static_cast<std::int32_t>(32.0 * std::cos(1.0 + 0.04 * i));
                blit(sheet, band, 0, 96 + i, 240 + shift, 14 + i, 160, 1);
            }
        } else {
            blit(sheet, band, 0, 96, 240, 14, 160, 32);
        }
        // The game writes the score on an opaque black box.
        textout_ex(band, text, empty ? "0000000" : "1234567", 558, 12, 23, 0);
        if (empty == 1) {
            // Gauges are emptied by laying the cover piece over the full ones drawn in the HUD
            // art.
            blit(sheet, band, 490, 180, 558, 26, 65, 10);
            blit(sheet, band, 490, 180, 558, 37, 65, 12);
            blit(sheet, band, 490, 180, 60, 26, 60, 12);
            blit(sheet, band, 490, 180, 58, 37, 65, 12);
        }
        const char* const titles[3] = {"HUD, gauges full", "HUD, gauges empty",
                                       "HUD, logo rippling in a warp"};
        textout_ex(out, font, titles[empty], 8, y, ink, -1);
        paste(out, band, pal, 0, 0, 640, 61, 8, y + 10, 2, true);
        y += 61 * 2 + 16;
    }
    destroy_bitmap(band);

    // The small things a player must tell apart, as the game draws them: the explosion's four
    // frames, the enemy bullet, the four star sprites and two wave marks, on the black play area
    // and on the tile floor, at 3x.
    BITMAP* scene = create_bitmap_ex(8, 288, 36);
    for (std::int32_t on_floor = 0; on_floor < 2; ++on_floor) {
        clear_bitmap(scene);
        // The loops may overrun the 36-row scene: the second row of tiles starts at 32 and blit
        // clips it to 4 rows.
        if (on_floor)
            for (std::int32_t tx = 0; tx < scene->w; tx += 32)
                for (std::int32_t ty = 0; ty < scene->h; ty += 32)
                    blit(sheet, scene, floor_tile.x, floor_tile.y, tx, ty, 32, 32);
        const auto small = [&](std::int32_t entry, std::int32_t x, std::int32_t y,
                               std::int32_t size) {
            const Spot at = entry_spot(entry);
            // Skips colour 0, so the black or tiled ground shows around each sprite.
            masked_blit(sheet, scene, at.x, at.y, x, y, size, size);
        };
        for (std::int32_t f = 0; f < 4; ++f)
            small(40 + f, 36 * f, 2, 32);
        small(45, 148, 10, 16);
        for (std::int32_t k = 0; k < 4; ++k)
            small(56 + k, 172 + 20 * k, 10, 16);
        // The last mark ends at 268 + 16 = 284, inside the scene's 288 columns; anything added to
        // the right needs a wider scene.
        small(44, 252, 10, 16);
        small(44, 268, 10, 16);
        textout_ex(out, font,
                   on_floor ? "in play, 3x, on the tile floor: explosion 40-43, bullet 45, "
                              "stars 56-59, wave marks 44"
                            : "in play, 3x, on black: explosion 40-43, bullet 45, stars 56-59, "
                              "wave marks 44",
                   8, y, ink, -1);
        paste(out, scene, pal, 0, 0, scene->w, scene->h, 8, y + 10, 3, true);
        y += scene->h * 3 + 16;
    }
    destroy_bitmap(scene);

    // Strip and the panic picture at half size.
    textout_ex(out, font, "strip", 8, y, ink, -1);
    paste(out, strip, pal, 0, 0, strip->w, strip->h, 8, y + 10, 1, true);
    textout_ex(out, font, "text font", 660, y, ink, -1);
    BITMAP* line = create_bitmap_ex(8, 320, 60);
    clear_bitmap(line);
    textout_ex(line, text, "WELCOME to the SNOFF'S WORLD", 0, 0, 54, 0);
    textout_ex(line, text, "<- -> SPACE , MOUSE, JOYSTICK to move", 0, 12, 27, 0);
    textout_ex(line, text, "F7/F8  MUSIC OFF/ON  ESC to quit", 0, 24, 23, 0);
    textout_ex(line, text, "GOOD LUCK !!! abcdefghijklmnopqrs", 0, 36, 24, 0);
    textout_ex(line, text, "tuvwxyz 0123456789 ?@#$%&*()[]{}", 0, 48, 26, 0);
    paste(out, line, pal, 0, 0, 320, 60, 660, y + 10, 2, true);
    destroy_bitmap(line);
    // The step follows the strip alone, while the font sample beside it ends 130 rows below y, so
    // the strip must be at least 110 rows tall to keep the next label clear.
    y += strip->h + 20;
    textout_ex(out, font, "panic picture (1:1)", 8, y, ink, -1);
    paste(out, panic, pal, 0, 0, 640, 480, 8, y + 10, 1, true);
    y += 480 + 20;

    // y is now the height in use, and it must stay within the 2400 rows of the canvas.
    BITMAP* cropped = create_bitmap(width, y);
    blit(out, cropped, 0, 0, 0, 0, width, y);
    const std::int32_t saved = save_png(argv[2], cropped, nullptr);
    destroy_bitmap(cropped);
    destroy_bitmap(out);
    // Also frees the sheet, strip, palette, panic picture and font taken from it, so it comes
    // after their last use.
    unload_datafile(data);
    return saved == 0 ? 0 : 1;
}
END_OF_MAIN()
