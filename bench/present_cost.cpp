// What one copy of a finished 640x480 8-bit page to a window costs at each scale, three ways:
//   library  the library's copy of an 8-bit screen (blit at 1x, stretch_blit above), which the
//            X11 driver converts to the desktop's colours itself;
//   own      the game's way above 1x: the page looked up through the palette and scaled into a
//            32-bit page (scale_page), then copied to a 32-bit screen;
//   gl       AllegroGL: the page looked up into a texture, drawn as one scaled quad.
// Each way and scale runs in a child process of its own (a fresh window), after a warm-up; the
// figures are CPU time (user + system, every thread) and wall time per copy. Run it on an X
// display with room for the largest window, e.g.
//   xvfb-run -s "-screen 0 3840x2160x24" build/snoff-present-cost
#include <alleggl.h>
#include <allegro.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/display.h"

namespace {

constexpr int warm_up = 20;
constexpr int copies = 300;

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A page like the game's: mostly black, with lines and specks of every colour.
void draw_page(BITMAP* page, int round) {
    clear_bitmap(page);
    for (int i = 0; i < 400; ++i)
        putpixel(page, (i * 97 + round * 3) % 640, (i * 61) % 480, i % 255 + 1);
    for (int i = 0; i < 40; ++i)
        rectfill(page, (i * 53) % 600, (i * 37 + round) % 440, (i * 53) % 600 + 30,
                 (i * 37 + round) % 440 + 30, 255 - i);
}

bool open_window(const std::string& way, int w, int h) {
    if (way == "gl") {
        install_allegro_gl();
        allegro_gl_clear_settings();
        allegro_gl_set(AGL_COLOR_DEPTH, 32);
        allegro_gl_set(AGL_DOUBLEBUFFER, 1);
        allegro_gl_set(AGL_WINDOWED, TRUE);
        allegro_gl_set(AGL_REQUIRE, AGL_DOUBLEBUFFER | AGL_WINDOWED);
        allegro_gl_set(AGL_SUGGEST, AGL_COLOR_DEPTH);
        return set_gfx_mode(GFX_OPENGL_WINDOWED, w, h, 0, 0) == 0;
    }
    set_color_depth(way == "own" ? 32 : 8);
    const bool opened = set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) == 0;
    set_color_depth(8);
    return opened;
}

// One way at one scale, in this process; prints one table row.
int measure(const std::string& way, int scale) {
    if (allegro_init() != 0)
        return 1;
    install_timer();
    const int w = page_w * scale;
    const int h = page_h * scale;
    if (!open_window(way, w, h)) {
        std::printf("%-8s %5dx %12s\n", way.c_str(), scale, "no mode");
        return 0;
    }
    PALETTE palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<unsigned char>(i % 64), static_cast<unsigned char>(i * 7 % 64),
                      static_cast<unsigned char>(63 - i % 64), 0};
    set_palette(palette);
    BITMAP* page = create_bitmap_ex(8, page_w, page_h);
    BITMAP* scaled = way == "own" ? create_bitmap_ex(32, w, h) : nullptr;
    ScreenColours colours{};
    std::vector<std::uint32_t> texels(page_w * page_h);
    GLuint texture = 0;
    if (way == "gl") {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1024, 512, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glEnable(GL_TEXTURE_2D);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, w, h, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    const auto copy = [&] {
        if (way == "library" && scale == 1) {
            blit(page, screen, 0, 0, 0, 0, page_w, page_h);
        } else if (way == "library") {
            stretch_blit(page, screen, 0, 0, page_w, page_h, 0, 0, w, h);
        } else if (way == "own") {
            get_palette(palette);
            palette_to_screen_colours(palette, colours);
            scale_page(page, colours, scale, scaled);
            blit(scaled, screen, 0, 0, 0, 0, w, h);
        } else {
            get_palette(palette);
            palette_to_screen_colours(palette, colours);
            for (int y = 0; y < page_h; ++y)
                for (int x = 0; x < page_w; ++x)
                    texels[static_cast<std::size_t>(y * page_w + x)] = colours[page->line[y][x]];
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page_w, page_h, GL_BGRA, GL_UNSIGNED_BYTE,
                            texels.data());
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 0.0f);
            glVertex2f(0.0f, 0.0f);
            glTexCoord2f(page_w / 1024.0f, 0.0f);
            glVertex2f(static_cast<float>(w), 0.0f);
            glTexCoord2f(page_w / 1024.0f, page_h / 512.0f);
            glVertex2f(static_cast<float>(w), static_cast<float>(h));
            glTexCoord2f(0.0f, page_h / 512.0f);
            glVertex2f(0.0f, static_cast<float>(h));
            glEnd();
            allegro_gl_flip();
        }
    };
    for (int round = 0; round < warm_up; ++round) {
        draw_page(page, round);
        copy();
    }
    double cpu = 0.0;
    double wall = 0.0;
    for (int round = 0; round < copies; ++round) {
        draw_page(page, round);
        const double cpu_start = cpu_seconds();
        const double wall_start = wall_seconds();
        copy();
        cpu += cpu_seconds() - cpu_start;
        wall += wall_seconds() - wall_start;
    }
    std::printf("%-8s %5dx %9.3f ms %9.3f ms\n", way.c_str(), scale, 1000.0 * cpu / copies,
                1000.0 * wall / copies);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> scales;
    for (int i = 1; i < argc; ++i)
        scales.push_back(std::atoi(argv[i]));
    if (scales.empty())
        scales = {1, 2, 3};
    std::printf("%-8s %6s %12s %12s\n", "way", "scale", "cpu/copy", "wall/copy");
    std::fflush(stdout);
    for (const char* way : {"library", "own", "gl"}) {
        for (int scale : scales) {
            const pid_t child = fork();
            if (child == 0)
                std::_Exit(measure(way, scale));
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                std::printf("%-8s %5dx %12s\n", way, scale, "failed");
        }
    }
    return 0;
}
END_OF_MAIN()
