// The game's seven sound effects, each made from scratch and levelled against the others.
#pragma once

#include "synth.h"

Signal make_explosion();
Signal make_respawn();
Signal make_enemy_fire();
Signal make_charge_full();
Signal make_shot();
Signal make_bonus();
Signal make_wave();
