// Path enemies (waves 10-19): each enemy steps along its wave's drawn path and leaves at the end.
// Ten waves share six paths, varied by mirroring, by mirroring some slots only, and by a random
// offset drawn at the end of each run.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/path_tables.h"
#include "waves/waves_local.h"

namespace {

enum class PathAngle { upright, swing, spin };

struct PathWave {
    const PathPoint* path;
    std::int32_t sprite;
    PathAngle angle;
    std::int32_t end_of_run_modulus; // 0: no draw at the end of a run
};

// clang-format off
constexpr std::array<PathWave, 10> path_waves{{
    {path_1.data(), 7,   PathAngle::upright, 0},   // 10
    {path_1.data(), 18,  PathAngle::upright, 0},   // 11
    {path_2.data(), 9,   PathAngle::upright, 300}, // 12
    {path_2.data(), 21,  PathAngle::upright, 300}, // 13
    {path_3.data(), 11,  PathAngle::upright, 100}, // 14
    {path_3.data(), 10,  PathAngle::upright, 0},   // 15
    {path_4.data(), 22,  PathAngle::swing,   300}, // 16
    {path_5.data(), 24,  PathAngle::spin,    150}, // 17
    {path_6.data(), 19,  PathAngle::spin,    150}, // 18
    {path_5.data(), 228, PathAngle::spin,    20},  // 19
}};
// clang-format on

bool is_path_end(const PathPoint& p) {
    return p.x == path_end_marker.x && p.y == path_end_marker.y;
}

// Where slot e stands for path point p: the path as stored, mirrored about the centre line
// (640 - px), or shifted by the run's offset, by wave.
void place_on_path(int e, GameObject& o, const PathPoint& p) {
    const std::int32_t px = p.x;
    const std::int32_t py = p.y;
    o.y = py;
    switch (wave) {
    case 10:
    case 17:
    case 18:
        o.x = px;
        break;
    case 11:
    case 15:
        o.x = e <= 9 ? 640 - px : px;
        break;
    case 12:
        o.x = 640 - px + o.aux - 150;
        break;
    case 13:
        o.x = e <= 9 ? 640 - px + o.aux - 150 : px + o.aux - 150;
        break;
    case 14:
        o.x = 640 - px;
        o.y = py + o.aux - 50;
        break;
    case 16:
        // The offset also picks the side.
        o.x = o.aux > 75 ? px + o.aux - 300 : 640 - px + o.aux - 300;
        break;
    case 19:
        o.x = e <= 11 ? px + o.aux - 10 : 640 - px + o.aux - 10;
        o.y = py - 50;
        break;
    default:
        break;
    }
}

std::int32_t angle_of(PathAngle angle) {
    switch (angle) {
    case PathAngle::swing:
        return swing_angles[swing_index];
    case PathAngle::spin:
        return spin_angle;
    case PathAngle::upright:
        break;
    }
    return 0;
}

} // namespace

void update_path_enemies() {
    const PathWave& pw = path_waves[wave - 10];
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.retired != 0) {
            o.path_step = 0;
            continue;
        }
        if (o.active == 1) {
            // Two path points in every three passes.
            if (tick3 == 0 || tick3 == 2)
                ++o.path_step;
            const PathPoint& p = pw.path[o.path_step];
            if (is_path_end(p)) {
                o.path_step = 0;
                o.active = 0;
                if (pw.end_of_run_modulus != 0) {
                    const std::int32_t r = random_draw();
                    o.aux = r % pw.end_of_run_modulus;
                }
                continue;
            }
            place_on_path(e, o, p);
            o.sprite_index = pw.sprite;
            rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                          itofix(angle_of(pw.angle)));
        } else {
            // No position yet: the enemy takes its first point on the next pass.
            o.active = kill_scaled_roll();
        }
    }
}
