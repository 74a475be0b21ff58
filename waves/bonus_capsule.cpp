// The bonus capsule in slot 79: now and then it drops from near the top; catching it refills the
// energy (kind 13) or gives back a life (kind 30). Its kind and place are drawn while it waits.
#include "assets/assets.h"
#include "player/player.h"
#include "shell/pass.h"
#include "waves/waves_local.h"

namespace {

constexpr std::int32_t energy_capsule = 13;
constexpr std::int32_t life_capsule = 30;

void catch_capsule(GameObject& capsule) {
    start_sample(bonus_sample);
    capsule.active = 0;
    if (capsule.sprite_index == energy_capsule)
        catch_energy_capsule();
    if (capsule.sprite_index == life_capsule)
        catch_life_capsule();
}

} // namespace

void update_bonus_capsule() {
    GameObject& capsule = objects[bonus_slot];
    if (capsule.active == 0) {
        // The next capsule is prepared afresh on every waiting pass.
        const std::int32_t r1 = random_draw();
        capsule.x = r1 % 600 + 32;
        capsule.y = 50;
        capsule.speed_y = 1;
        const std::int32_t r2 = random_draw();
        capsule.sprite_index = r2 % 1000 > 500 ? life_capsule : energy_capsule;
    } else {
        capsule.y += capsule.speed_y;
        if (capsule.y > 480)
            capsule.active = 0;
        else
            draw_sprite(page_being_drawn(), sprites[capsule.sprite_index], capsule.x, capsule.y);
        // Also tested on the pass the capsule fell out; it cannot touch the ship then.
        if (player_dying == 0 && touches(capsule.x, capsule.y, player_x, player_y))
            catch_capsule(capsule);
    }
    if (capsule.active == 0) {
        const std::int32_t r3 = random_draw();
        if (r3 % 20000 < 2)
            capsule.active = 1;
    }
}
