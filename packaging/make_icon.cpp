// The game's icons, the player's ship drawn by the art generator at each size (not scaled up from
// the 32-pixel sprite), in the game's palette, see-through around it.
//   snoff-icon SIZE OUT.png           the desktop icon of SIZE x SIZE pixels
//   snoff-icon --window-source OUT    the icons the game's window carries, as a source file: the
//                                     sizes of _NET_WM_ICON and the old-style (XPM) icon
//   snoff-icon --ico OUT.ico          the Windows program's icon: every size Windows shows, in one
//                                     file
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <loadpng.h>
#include <string>
#include <vector>

#include "art.h"
#include "paint.h"
#include "palette.h"

namespace {

constexpr int sprite_size = 32;
constexpr int window_sizes[] = {16, 32, 48, 64, 128};
// The old-style icon: window managers that read it show it small.
constexpr int xpm_size = 48;
// What Explorer, the taskbar, Alt+Tab and the window's corner take, at 100% to 200% and larger.
constexpr int ico_sizes[] = {16, 24, 32, 48, 64, 128, 256};

// The ship drawn for size x size pixels, as palette indices (0 see-through).
BITMAP* draw_icon(int size) {
    BITMAP* icon = create_bitmap_ex(8, size, size);
    clear_bitmap(icon);
    Canvas k(size, size);
    draw_ship(k, static_cast<float>(size) / sprite_size);
    k.render(icon, 0, 0);
    return icon;
}

// 0xAARRGGBB of a palette index, the 6-bit palette values widened as the game's screen shows them.
std::uint32_t argb(const PALETTE pal, int index) {
    if (index == 0)
        return 0;
    const auto widen = [](int v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
    return 0xff000000u | (widen(pal[index].r) << 16) | (widen(pal[index].g) << 8) |
           widen(pal[index].b);
}

bool write_png(int size, const std::string& path, const PALETTE pal) {
    BITMAP* icon = draw_icon(size);
    BITMAP* out = create_bitmap_ex(32, size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint32_t c = argb(pal, getpixel(icon, x, y));
            putpixel(out, x, y,
                     makeacol32((c >> 16) & 255, (c >> 8) & 255, c & 255, (c >> 24) & 255));
        }
    const bool saved = save_png(path.c_str(), out, nullptr) == 0;
    destroy_bitmap(out);
    destroy_bitmap(icon);
    return saved;
}

bool write_window_source(const std::string& path, const PALETTE pal) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "// Made by snoff-icon --window-source: the ship icons of the game's window.\n"
                    "#include \"platform/x11/x11_local.h\"\n\n"
                    "const unsigned long window_icon_argb[] = {\n");
    std::size_t count = 0;
    for (int size : window_sizes) {
        BITMAP* icon = draw_icon(size);
        std::fprintf(f, "    %d, %d, // %dx%d\n", size, size, size, size);
        count += 2;
        for (int y = 0; y < size; ++y) {
            std::fprintf(f, "   ");
            for (int x = 0; x < size; ++x)
                std::fprintf(f, " 0x%08x,", static_cast<unsigned>(argb(pal, getpixel(icon, x, y))));
            std::fprintf(f, "\n");
            count += static_cast<std::size_t>(size);
        }
        destroy_bitmap(icon);
    }
    std::fprintf(f, "};\nconst int window_icon_argb_length = %zu;\n\n", count);

    // XPM: two characters a colour, "None" for see-through.
    BITMAP* icon = draw_icon(xpm_size);
    std::vector<int> used;
    std::vector<int> code(256, -1);
    for (int y = 0; y < xpm_size; ++y)
        for (int x = 0; x < xpm_size; ++x) {
            const int c = getpixel(icon, x, y);
            if (code[c] < 0) {
                code[c] = static_cast<int>(used.size());
                used.push_back(c);
            }
        }
    static const char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-";
    const auto code_text = [&](int c) {
        return std::string{letters[code[c] / 64], letters[code[c] % 64]};
    };
    std::fprintf(f, "const char* window_icon_xpm[] = {\n    \"%d %d %zu 2\",\n", xpm_size, xpm_size,
                 used.size());
    for (int c : used) {
        const std::uint32_t rgb = argb(pal, c) & 0xffffffu;
        if (c == 0)
            std::fprintf(f, "    \"%s c None\",\n", code_text(c).c_str());
        else
            std::fprintf(f, "    \"%s c #%06x\",\n", code_text(c).c_str(),
                         static_cast<unsigned>(rgb));
    }
    for (int y = 0; y < xpm_size; ++y) {
        std::string row;
        for (int x = 0; x < xpm_size; ++x)
            row += code_text(getpixel(icon, x, y));
        std::fprintf(f, "    \"%s\",\n", row.c_str());
    }
    std::fprintf(f, "};\n");
    destroy_bitmap(icon);
    return std::fclose(f) == 0;
}

void put_le(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// One image of an .ico: a 32-bit bitmap with its alpha (rows bottom up, blue, green, red, alpha),
// the double height that says so, and the 1-bit see-through mask older Windows reads.
std::vector<unsigned char> ico_image(int size, const PALETTE pal) {
    BITMAP* icon = draw_icon(size);
    std::vector<unsigned char> out;
    const int mask_row = (size + 31) / 32 * 4;
    put_le(out, 40, 4);       // the header's size
    put_le(out, size, 4);     // width
    put_le(out, size * 2, 4); // height: the picture and its mask
    put_le(out, 1, 2);        // planes
    put_le(out, 32, 2);       // bits a pixel
    put_le(out, 0, 4);        // no compression
    put_le(out, static_cast<std::uint32_t>(size * size * 4 + size * mask_row), 4);
    for (int i = 0; i < 4; ++i)
        put_le(out, 0, 4); // resolution, colours used and important
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
            put_le(out, argb(pal, getpixel(icon, x, y)), 4);
    for (int y = size - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(mask_row), 0);
        for (int x = 0; x < size; ++x)
            if (getpixel(icon, x, y) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    destroy_bitmap(icon);
    return out;
}

bool write_ico(const std::string& path, const PALETTE pal) {
    constexpr std::size_t count = sizeof ico_sizes / sizeof ico_sizes[0];
    std::vector<unsigned char> file;
    put_le(file, 0, 2); // reserved
    put_le(file, 1, 2); // an icon
    put_le(file, count, 2);
    std::vector<std::vector<unsigned char>> images;
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * count);
    for (int size : ico_sizes) {
        images.push_back(ico_image(size, pal));
        const std::uint32_t bytes = static_cast<std::uint32_t>(images.back().size());
        put_le(file, size % 256, 1); // 256 is written 0
        put_le(file, size % 256, 1);
        put_le(file, 0, 2); // no palette, reserved
        put_le(file, 1, 2); // planes
        put_le(file, 32, 2);
        put_le(file, bytes, 4);
        put_le(file, offset, 4);
        offset += bytes;
    }
    for (const auto& image : images)
        file.insert(file.end(), image.begin(), image.end());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: snoff-icon SIZE OUT.png | snoff-icon --window-source OUT | "
                             "snoff-icon --ico OUT.ico\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 1;
    PALETTE pal;
    build_palette(pal);
    const std::string what = argv[1];
    if (what == "--window-source") {
        if (!write_window_source(argv[2], pal)) {
            std::fprintf(stderr, "snoff-icon: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (what == "--ico") {
        if (!write_ico(argv[2], pal)) {
            std::fprintf(stderr, "snoff-icon: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 512) {
        std::fprintf(stderr, "snoff-icon: SIZE must be from 16 to 512\n");
        return 2;
    }
    if (!write_png(size, argv[2], pal)) {
        std::fprintf(stderr, "snoff-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
END_OF_MAIN()
