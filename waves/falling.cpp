// Falling enemies (waves 0, 2, 4, 20-23, 25): they enter at the top, fall towards the ship and
// leave at the bottom, turning, swaying or spinning by wave. One that leaves rolls to enter again.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/waves_local.h"

namespace {

fixed swing_angle() {
    return itofix(swing_angles[swing_index]);
}

bool sways_at_entry() {
    return wave == 4 || wave == 21 || wave == 22 || wave == 23;
}

// Drawn only inside the columns the wide sprites fit; off-screen enemies stay in play.
bool in_drawn_columns(const GameObject& o) {
    return o.x > 0 && o.x < 608 && o.y < 480;
}

// The wave's own movement after the fall, then its drawing.
void move_and_draw(int e, GameObject& o) {
    switch (wave) {
    case 0:
        rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y, swing_angle());
        break;
    case 2:
        if (o.y < 300)
            draw_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y);
        else
            rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y,
                          itofix(spin_angle));
        break;
    case 4:
        o.x = o.anchor + sway_offset();
        if (in_drawn_columns(o))
            draw_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y);
        break;
    case 20: {
        // Now and then an enemy picks its picture afresh.
        const std::int32_t r = random_draw();
        if (r % 3000 < 100) {
            const std::int32_t pick = random_draw();
            o.sprite_index = pick % 2 + 27;
        }
        if (in_drawn_columns(o))
            rotate_sprite(page_being_drawn(), sprites[o.sprite_index], o.x, o.y, swing_angle());
        break;
    }
    case 21:
        o.x = o.anchor + sway_offset();
        if (in_drawn_columns(o))
            rotate_sprite(page_being_drawn(), sprites[230 + anim_frame], o.x, o.y, itofix(128));
        break;
    case 22:
        o.x = o.anchor + sway_offset();
        if (in_drawn_columns(o))
            rotate_sprite(page_being_drawn(), sprites[226], o.x - 16, o.y, swing_angle());
        break;
    case 23:
        o.x = o.anchor + sway_offset();
        if (in_drawn_columns(o))
            draw_sprite(page_being_drawn(), sprites[227], o.x - 16, o.y);
        break;
    case 25:
        // Falls one pixel a pass whatever speed_y says; below row 200 the two halves part.
        o.y = o.y - o.speed_y + 1;
        if (o.y > 200) {
            if (e <= 17)
                o.x -= 1;
            else
                o.x += 1;
        }
        if (in_drawn_columns(o))
            rotate_sprite(page_being_drawn(), sprites[229], o.x - 16, o.y, swing_angle());
        break;
    default:
        break;
    }
}

} // namespace

std::int32_t sway_offset() {
    return cos_table[sway_phase] / 6;
}

void update_falling_enemies() {
    for (int e = 0; e < enemy_slots; ++e) {
        GameObject& o = objects[e];
        if (o.retired != 0)
            continue;
        if (o.active == 1) {
            o.y += o.speed_y;
            if (o.y >= 480) {
                o.active = 0;
                continue;
            }
            move_and_draw(e, o);
        } else {
            o.active = kill_scaled_roll();
            if (o.active == 1) {
                const std::int32_t rx = random_draw();
                o.x = rx % 600;
                o.y = 50;
                if (sways_at_entry()) {
                    const std::int32_t rs = random_draw();
                    o.speed_y = rs % 3 + 1;
                    const std::int32_t ra = random_draw();
                    o.anchor = ra % 600 + 32;
                }
            }
        }
    }
}
