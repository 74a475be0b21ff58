// The panic picture: a dull spreadsheet filling the whole screen, written with the game's own
// text font so it looks like ordinary office work at a glance.
#include <cstdint>
#include <cstdio>
#include <string>

#include "art.h"
#include "palette.h"
#include "text_font.h"

namespace {

using std::int32_t;

// Pixel row where grid row 0 starts. The column letters take the row_h pixels above it, so the
// area from 72 to 83 must stay free of the formula bar.
constexpr int32_t grid_top = 84;
constexpr int32_t row_h = 12;
constexpr int32_t header_w = 32;
constexpr int32_t first_col_w = 112;
constexpr int32_t col_w = 82;

// These four shades count from an end of the grey ramp. With its 18 levels they come out as levels
// 17, 14, 10 and 3.
int32_t white() {
    return shade(grey, levels(grey) - 1);
}
int32_t light_grey() {
    return shade(grey, levels(grey) - 4);
}
int32_t mid_grey() {
    return shade(grey, levels(grey) - 8);
}
int32_t dark_grey() {
    return shade(grey, 3);
}

// Corners are inclusive. The dark edges are drawn last, so they win the top-right and bottom-left
// corners they share with the white ones.
void raised(BITMAP* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    rectfill(b, x0, y0, x1, y1, light_grey());
    hline(b, x0, y0, x1, white());
    vline(b, x0, y0, y1, white());
    hline(b, x0, y1, x1, dark_grey());
    vline(b, x1, y0, y1, dark_grey());
}

// Left edge of a column; column 0 is wider than the rest. Column 1 starts at 32 + 112 = 144 and
// column 6 at 554. Passing 7 gives 636, the edge just past the last column.
int32_t col_x(int32_t col) {
    return col == 0 ? header_w : header_w + first_col_w + (col - 1) * col_w;
}

// Rows count from 0, while the printed row numbers start at 1. Right alignment assumes glyphs 8
// pixels wide and leaves 3 pixels of margin. Nothing is clipped to the column, which lets the long
// notes run across their neighbours.
void cell_text(BITMAP* b, int32_t col, int32_t row, const std::string& text, bool right,
               int32_t colour) {
    const int32_t w = col == 0 ? first_col_w : col_w;
    const int32_t x =
        right ? col_x(col) + w - 3 - static_cast<int32_t>(text.size()) * 8 : col_x(col) + 3;
    draw_text(b, text, x, grid_top + row * row_h + 1, colour);
}

// The %03d groups keep inner zeros, so 20005 becomes "20,005". Only the column sums can reach the
// millions branch.
std::string money(int32_t v) {
    char buf[32];
    if (v >= 1000000)
        std::snprintf(buf, sizeof buf, "%d,%03d,%03d", v / 1000000, v / 1000 % 1000, v % 1000);
    else
        std::snprintf(buf, sizeof buf, "%d,%03d", v / 1000, v % 1000);
    return buf;
}

} // namespace

// The caller owns the returned bitmap. Allegro creates it at the current colour depth, which must
// be 8 bits because the colours used here are palette indices.
BITMAP* make_panic_picture() {
    BITMAP* b = create_bitmap(640, 480);
    clear_to_color(b, light_grey());
    // Title bar.
    for (int32_t y = 0; y < 18; ++y)
        hline(b, 0, y, 639, shade(blue, 3 + y / 4));
    draw_text(b, "LedgerCalc - BUDGET_Q3.LCS", 8, 4, white());
    for (int32_t i = 0; i < 3; ++i) {
        raised(b, 586 + i * 18, 2, 601 + i * 18, 15);
    }
    draw_text(b, "_", 590, 3, 0);
    rect(b, 612, 5, 619, 11, 0);
    draw_text(b, "x", 626, 3, 0);
    // Menu and tool bars.
    draw_text(b, "File  Edit  View  Insert  Format  Tools  Data  Window  Help", 8, 21, 0);
    hline(b, 0, 33, 639, mid_grey());
    for (int32_t i = 0; i < 16; ++i) {
        // Every fourth button is followed by 8 extra pixels, so button 3 starts at 78 and button 4
        // at 110.
        const int32_t x = 6 + i * 24 + (i / 4) * 8;
        raised(b, x, 36, x + 20, 54);
        const Hue icons[4] = {blue, green, red, gold};
        rectfill(b, x + 6, 41, x + 14, 49, shade(icons[i % 4], 8 + (i % 3)));
        rect(b, x + 6, 41, x + 14, 49, dark_grey());
    }
    // Formula bar.
    rectfill(b, 4, 60, 60, 74, white());
    rect(b, 4, 60, 60, 74, mid_grey());
    // F9 is column 5, row 8: the grand total outlined further down. The formula's F2:F8 covers the
    // seven department totals in rows 1 to 7.
    draw_text(b, "F9", 8, 63, 0);
    rectfill(b, 66, 60, 635, 74, white());
    rect(b, 66, 60, 635, 74, mid_grey());
    draw_text(b, "=SUM(F2:F8)", 72, 63, 0);
    // Grid.
    rectfill(b, 0, grid_top - 12, 639, 467, white());
    raised(b, 0, grid_top - 12, header_w - 1, grid_top - 1);
    for (int32_t col = 0; col < 7; ++col) {
        const int32_t x = col_x(col);
        const int32_t w = col == 0 ? first_col_w : col_w;
        raised(b, x, grid_top - 12, x + w - 1, grid_top - 1);
        const std::string name(1, static_cast<char>('A' + col));
        draw_text(b, name, x + w / 2 - 4, grid_top - 11, 0);
    }
    // (467 - 84) / 12 gives 31 whole rows; the strip below them stays white down to the status
    // bar.
    const int32_t rows = (467 - grid_top) / row_h;
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t y = grid_top + r * row_h;
        raised(b, 0, y, header_w - 1, y + row_h - 1);
        const std::string n = std::to_string(r + 1);
        draw_text(b, n, header_w - 4 - static_cast<int32_t>(n.size()) * 8, y + 1, 0);
        hline(b, header_w, y + row_h - 1, 639, light_grey());
    }
    for (int32_t col = 1; col < 8; ++col)
        vline(b, col_x(col) - 1, grid_top, 467, light_grey());

    const char* const heads[7] = {"Department", "Q1", "Q2", "Q3", "Q4", "Total", "Var %"};
    for (int32_t col = 0; col < 7; ++col)
        cell_text(b, col, 0, heads[col], col > 0, shade(blue, 2));
    const char* const depts[] = {"Marketing", "Sales", "R&D", "Support", "Admin", "IT", "Legal"};
    int32_t seed = 12345;
    int32_t column_sum[5] = {};
    for (int32_t r = 0; r < 7; ++r) {
        cell_text(b, 0, r + 1, depts[r], false, 0);
        int32_t total = 0;
        for (int32_t q = 0; q < 4; ++q) {
            seed = seed * 1103515245 + 12345;
            // The mask keeps the random part within 0..32767 whatever the sign of seed, so a
            // figure lies between 20,000 and 118,301.
            const int32_t v = 20000 + ((seed >> 8) & 0x7fff) * 3;
            total += v;
            column_sum[q] += v;
            cell_text(b, q + 1, r + 1, money(v), true, 0);
        }
        // Slots 0 to 3 sum the quarters and slot 4 the totals; slot q is printed in column q + 1.
        column_sum[4] += total;
        cell_text(b, 5, r + 1, money(total), true, 0);
        char pct[16];
        std::snprintf(pct, sizeof pct, "%+d.%d%%", (seed >> 5) % 9 - 4, (seed >> 3) & 7);
        // The colour test repeats the whole-number part of the percentage, so the two expressions
        // must change together for red to match a minus sign.
        cell_text(b, 6, r + 1, pct, true, ((seed >> 5) % 9 - 4) < 0 ? shade(red, 5) : 0);
    }
    // Blackens the bottom line of the last department row as the rule above the totals.
    hline(b, header_w, grid_top + 8 * row_h - 1, 639, 0);
    cell_text(b, 0, 8, "TOTAL", false, 0);
    for (int32_t q = 0; q < 5; ++q)
        cell_text(b, q + 1, 8, money(column_sum[q]), true, 0);
    cell_text(b, 0, 11, "Notes:", false, 0);
    cell_text(b, 0, 12, "Q4 figures are provisional until the audit closes.", false, mid_grey());
    cell_text(b, 0, 13, "See sheet 'Headcount' for staff costs.", false, mid_grey());
    // The selected cell.
    rect(b, col_x(5) - 1, grid_top + 8 * row_h - 1, col_x(6) - 1, grid_top + 9 * row_h - 1, 0);
    rect(b, col_x(5), grid_top + 8 * row_h, col_x(6) - 2, grid_top + 9 * row_h - 2, 0);
    // Sheet tabs and status bar.
    rectfill(b, 0, 468, 639, 479, light_grey());
    hline(b, 0, 468, 639, mid_grey());
    draw_text(b, "Ready", 6, 469, 0);
    draw_text(b, "Sheet1 / Headcount / Travel", 200, 469, dark_grey());
    draw_text(b, "NUM", 600, 469, 0);
    return b;
}
