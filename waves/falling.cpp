// Falling enemies (waves 0, 2, 4, 20-23, 25): they enter at the top, fall towards the ship and
// leave at the bottom, turning, swaying or spinning by wave. One that leaves rolls to enter again.
#include "assets/assets.h"
#include "shell/pass.h"
#include "waves/wave_table.h"
#include "waves/waves_local.h"

namespace {

// Unturned pictures are drawn plainly, the others rotated (also to angle 0 above row 300).
bool drawn_unturned(Turn turn, const GameObject& o) {
    return turn == Turn::unturned || (turn == Turn::spin_below_300 && o.y < 300);
}

// Drawn only inside the columns the wide sprites fit; off-screen enemies stay in play.
bool in_drawn_columns(const GameObject& o) {
    return o.x > 0 && o.x < 608 && o.y < 480;
}

// The wave's own movement after the fall.
void move(int e, GameObject& o, Fall fall) {
    switch (fall) {
    case Fall::straight:
        break;
    case Fall::sway:
        o.x = o.anchor + sway_offset();
        break;
    case Fall::repicking: {
        // Now and then an enemy picks its picture afresh.
        const std::int32_t r = random_draw();
        if (r % 3000 < 100) {
            const std::int32_t pick = random_draw();
            o.sprite_index = pick % 2 + 27;
        }
        break;
    }
    case Fall::parting:
        // Falls one pixel a pass whatever speed_y says; below row 200 the two halves part.
        o.y = o.y - o.speed_y + 1;
        if (o.y > 200) {
            if (e <= 17)
                o.x -= 1;
            else
                o.x += 1;
        }
        break;
    }
}

void draw(const GameObject& o, const FallingLook& look) {
    if (look.clipped && !in_drawn_columns(o))
        return;
    std::int32_t picture = o.sprite_index;
    if (look.picture != own_sprite)
        picture = look.animated ? look.picture + anim_frame : look.picture;
    const std::int32_t x = o.x + look.picture_dx;
    if (drawn_unturned(look.turn, o))
        draw_sprite(page_being_drawn(), sprites[picture], x, o.y);
    else
        rotate_sprite(page_being_drawn(), sprites[picture], x, o.y, itofix(turn_angle(look.turn)));
}

} // namespace

std::int32_t sway_offset() {
    return cos_table[sway_phase] / 6;
}

void update_falling_enemies() {
    const FallingLook& look = wave_row().falling;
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
            move(e, o, look.fall);
            draw(o, look);
        } else {
            o.active = kill_scaled_roll();
            if (o.active == 1) {
                const std::int32_t rx = random_draw();
                o.x = rx % 600;
                o.y = 50;
                if (look.fall == Fall::sway) {
                    const std::int32_t rs = random_draw();
                    o.speed_y = rs % 3 + 1;
                    const std::int32_t ra = random_draw();
                    o.anchor = ra % 600 + 32;
                }
            }
        }
    }
}
