// What a pass costs in the heaviest scenes, drawn and skipped, next to the floor cost of an empty
// drawn pass (clear the page, show it); and the start-up to the first drawn frame. Scenes are set
// up by driving the game's state directly after a headless start-up.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "backgrounds/backgrounds.h"
#include "bench/bench_memory.h"
#include "platform/platform.h"
#include "player/player.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "waves/loop_path.h"
#include "waves/waves.h"

namespace {

bool game_started = false;

void release_input() {
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    mouse_b = 0;
    mouse_x = last_mouse_x;
    joy[0].stick[0].axis[0].d1 = 0;
    joy[0].stick[0].axis[0].d2 = 0;
    joy[0].button[0].b = 0;
}

// The benchmarks run beside the data file, in the build directory.
bool ensure_game_started() {
    if (!game_started) {
        if (startup() != 0)
            return false;
        game_started = true;
        release_input();
    }
    return true;
}

// Everything a scene's passes change that must be put back before the next measured pass.
struct Scene {
    std::array<GameObject, object_count> table;
    std::array<CloudPoint, cloud_point_count> cloud;
    std::array<std::int32_t, shot_slots> active, hit_timer, x, y;
    std::int32_t wave_now, last, kills, back, banner, banner_row, warp_now;
    std::int32_t ship_x, dying, dying_timer, energy_now, lives;
};

Scene capture() {
    Scene s{};
    s.table = objects;
    s.cloud = cloud_points;
    s.active = shot_active;
    s.hit_timer = shot_hit_timer;
    s.x = shot_x;
    s.y = shot_y;
    s.wave_now = wave;
    s.last = last_wave;
    s.kills = kills_to_next_wave;
    s.back = background;
    s.banner = banner_phase;
    s.banner_row = banner_y;
    s.warp_now = warp;
    s.ship_x = player_x;
    s.dying = player_dying;
    s.dying_timer = death_timer;
    s.energy_now = energy;
    s.lives = lives_lost;
    return s;
}

void restore(const Scene& s) {
    objects = s.table;
    cloud_points = s.cloud;
    shot_active = s.active;
    shot_hit_timer = s.hit_timer;
    shot_x = s.x;
    shot_y = s.y;
    wave = s.wave_now;
    last_wave = s.last;
    kills_to_next_wave = s.kills;
    background = s.back;
    banner_phase = s.banner;
    banner_y = s.banner_row;
    warp = s.warp_now;
    player_x = s.ship_x;
    player_dying = s.dying;
    death_timer = s.dying_timer;
    energy = s.energy_now;
    lives_lost = s.lives;
    fire_held = 0;
    charge = charge_timer = charged = 0;
    // The machine is taken as steady: no regulator moves during the measurement.
    frame_skip = 15;
    slowdown = 0;
    loop_count.store(0);
}

// Starts wave w over background b as the wave change does, then skips the banner and the warp.
void enter_wave(std::int32_t w, std::int32_t b) {
    lives_lost = 0;
    player_dying = 0;
    death_timer = 0;
    energy = full_energy;
    kills_to_next_wave = kills_per_wave;
    wave = w;
    last_wave = no_wave;
    background = b - 1; // the wave change moves it on by one
    run_pass();
    banner_phase = 0;
    banner_y = 601;
    warp = 0;
    warp_rising = 0;
}

enum class SceneId { wave21_point_cloud, wave9_forty_enemies, tile_floor };

// Wave 21's 34 wide spinning enemies, spread over the play area, above the sphere cloud.
Scene make_wave21_scene() {
    enter_wave(21, 7);
    for (int e = 0; e < wave_enemy_slots; ++e) {
        GameObject& o = objects[e];
        o.active = 1;
        o.retired = 0;
        o.anchor = 40 + 16 * e;
        o.x = o.anchor;
        o.y = 62 + 10 * e;
        o.speed_y = 1;
    }
    return capture();
}

// Wave 9's 40 enemies all on their looping path at once, over its tile floor.
Scene make_wave9_scene() {
    enter_wave(9, 9);
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        o.active = 1;
        o.path_step = (4 * e) % (loop_path_points - 10);
    }
    return capture();
}

// The tile floor alone: wave 9 before any enemy has come in.
Scene make_floor_scene() {
    enter_wave(9, 9);
    for (int e = 0; e < enemy_slots; ++e)
        objects[e].active = 0;
    return capture();
}

const Scene& scene(SceneId id) {
    static const Scene wave21 = make_wave21_scene();
    static const Scene wave9 = make_wave9_scene();
    static const Scene floor = make_floor_scene();
    switch (id) {
    case SceneId::wave21_point_cloud:
        return wave21;
    case SceneId::wave9_forty_enemies:
        return wave9;
    case SceneId::tile_floor:
        break;
    }
    return floor;
}

// skip_counter as the pass's first step will find it: at frame_skip the pass is drawn.
void run_scene_pass(benchmark::State& state, SceneId id, bool drawn) {
    if (!ensure_game_started()) {
        state.SkipWithError("start-up failed: run from the build directory");
        return;
    }
    const Scene& s = scene(id);
    for (auto _ : state) {
        state.PauseTiming();
        restore(s);
        skip_counter = drawn ? frame_skip : 1;
        state.ResumeTiming();
        run_pass();
    }
    if (drawn != (skip_counter == 0))
        state.SkipWithError("the pass was not of the kind measured");
    // The scene as the last measured pass left it, to show it was the scene meant.
    std::int32_t enemies = 0;
    for (int e = first_enemy; e < enemy_slots; ++e)
        enemies += objects[e].active == 1;
    state.counters["enemies_in_play"] = enemies;
    state.counters["background"] = background;
    state.counters["wave"] = wave;
}

void BM_DrawnPass(benchmark::State& state, SceneId id) {
    run_scene_pass(state, id, true);
}

void BM_SkippedPass(benchmark::State& state, SceneId id) {
    run_scene_pass(state, id, false);
}

// The least a drawn pass can cost: the back page cleared and shown.
void BM_EmptyDrawnPass(benchmark::State& state) {
    if (!ensure_game_started()) {
        state.SkipWithError("start-up failed: run from the build directory");
        return;
    }
    for (auto _ : state) {
        clear_bitmap(pages[draw_page]);
        platform_show_page(pages[draw_page]);
        draw_page = 1 - draw_page;
    }
}

// What a child reports of its start-up.
struct StartupFigures {
    double seconds;
    long rss_before_kib;
    long peak_rss_kib;
};

// In a fresh child (the game can start once per process): start-up, then passes up to the first
// drawn frame, as the game does after its launch.
StartupFigures start_in_child_and_measure() {
    StartupFigures figures{-1.0, resident_kib("VmRSS"), 0};
    const auto start = std::chrono::steady_clock::now();
    if (startup() != 0)
        return figures;
    release_input();
    while (true) {
        run_pass();
        if (skip_counter == 0)
            break;
    }
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peak_rss_kib = resident_kib("VmHWM");
    return figures;
}

void BM_StartupToFirstDrawnFrame(benchmark::State& state) {
    if (game_started) {
        state.SkipWithError("the game already runs in this process; run this benchmark first");
        return;
    }
    double peak_kib = 0;
    double before_kib = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const StartupFigures figures = start_in_child_and_measure();
            const ssize_t written = write(fds[1], &figures, sizeof figures);
            _exit(written == sizeof figures ? 0 : 1);
        }
        close(fds[1]);
        StartupFigures figures{-1.0, 0, 0};
        const ssize_t got = read(fds[0], &figures, sizeof figures);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (got != sizeof figures || figures.seconds < 0) {
            state.SkipWithError("the game did not start: run from the build directory");
            break;
        }
        state.SetIterationTime(figures.seconds);
        peak_kib = std::max(peak_kib, static_cast<double>(figures.peak_rss_kib));
        before_kib = std::max(before_kib, static_cast<double>(figures.rss_before_kib));
    }
    state.counters["peak_rss_MiB"] = peak_kib / 1024.0;
    state.counters["rss_before_MiB"] = before_kib / 1024.0;
}

} // namespace

// The start-up runs first: later benchmarks start the game in this process.
BENCHMARK(BM_StartupToFirstDrawnFrame)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyDrawnPass)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawnPass, wave21_point_cloud, SceneId::wave21_point_cloud)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SkippedPass, wave21_point_cloud, SceneId::wave21_point_cloud)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawnPass, wave9_forty_enemies, SceneId::wave9_forty_enemies)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SkippedPass, wave9_forty_enemies, SceneId::wave9_forty_enemies)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawnPass, tile_floor, SceneId::tile_floor)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SkippedPass, tile_floor, SceneId::tile_floor)->Unit(benchmark::kMicrosecond);
