// The shared start-up of the in-process tests.
#include "game_fixture.h"

#include "common/common.h"

void start_game_once() {
    // The static initialiser runs startup() on the first call only. Its result is kept, so after a
    // failed start every later call fails the assertion again without retrying.
    static const int status = startup();
    ASSERT_EQ(status, 0) << "the tests need image1.dat and snoff.cfg in the working directory";
}

int page_pixel(int x, int y) {
    return getpixel(pages[draw_page], x, y);
}

void release_all_input() {
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    mouse_b = 0;
    joy[0].stick[0].axis[0].d1 = 0;
    joy[0].stick[0].axis[0].d2 = 0;
    joy[0].button[0].b = 0;
}

int draws_between(std::uint32_t from, std::uint32_t to) {
    for (int n = 0; n < 100000; ++n) {
        // Comparing before stepping makes equal states give 0 draws.
        if (from == to)
            return n;
        from = from * 214013u + 2531011u;
    }
    return -1;
}

std::int32_t next_draw() {
    // Steps a copy of the state and keeps bits 16 to 30, so the value lies in 0 to 32767.
    return static_cast<std::int32_t>(((random_state() * 214013u + 2531011u) >> 16) & 32767u);
}

void clear_objects() {
    for (GameObject& o : objects) {
        o = GameObject{};
        o.retired = 1;
    }
}

GameObject& enemy_at(int e, int x, int y) {
    GameObject& o = objects[e];
    o.active = 1;
    o.retired = 0;
    o.x = x;
    o.y = y;
    return o;
}
