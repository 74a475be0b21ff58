// Path enemies (waves 10-19): each enemy steps along its wave's drawn path and leaves at the end.
// Ten waves share six paths, varied by mirroring, by mirroring some slots only, and by a random
// offset drawn at the end of each run.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/wave_table.h"
#include "waves/waves_local.h"

namespace {

bool is_path_end(const PathPoint& p) {
    return p.x == path_end_marker.x && p.y == path_end_marker.y;
}

bool flies_mirrored(int e, const GameObject& o, const PathFlight& flight) {
    switch (flight.mirror) {
    case Mirror::none:
        return false;
    case Mirror::all:
        return true;
    case Mirror::low_slots:
        return e <= flight.mirror_limit;
    case Mirror::high_slots:
        return e > flight.mirror_limit;
    case Mirror::low_offsets:
        // The offset also picks the side.
        return o.aux <= flight.mirror_limit;
    }
    return false;
}

// Where slot e stands for path point p: the path as stored or mirrored about the centre line
// (640 - px), shifted by the run's offset, by wave.
void place_on_path(int e, GameObject& o, const PathPoint& p, const PathFlight& flight) {
    o.x = flies_mirrored(e, o, flight) ? 640 - p.x : p.x;
    o.y = p.y + flight.y_shift;
    switch (flight.offset) {
    case Offset::none:
        break;
    case Offset::x:
        o.x += o.aux - flight.offset_centre;
        break;
    case Offset::y:
        o.y += o.aux - flight.offset_centre;
        break;
    }
}

} // namespace

void update_path_enemies() {
    const PathFlight& flight = wave_row().path;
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
            const PathPoint& p = flight.path[o.path_step];
            if (is_path_end(p)) {
                o.path_step = 0;
                o.active = 0;
                if (flight.end_of_run_modulus != 0) {
                    const std::int32_t r = random_draw();
                    o.aux = r % flight.end_of_run_modulus;
                }
                continue;
            }
            place_on_path(e, o, p, flight);
            o.sprite_index = flight.sprite;
            rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                          itofix(turn_angle(flight.turn)));
        } else {
            // No position yet: the enemy takes its first point on the next pass.
            o.active = kill_scaled_roll();
        }
    }
}
