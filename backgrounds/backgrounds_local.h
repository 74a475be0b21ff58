// Shared inside backgrounds/ only: the point-cloud and floor steps the selector dispatches to.
#pragma once

#include "backgrounds/backgrounds.h"

// Point clouds of backgrounds 4, 6, 7 and 8, with their zoom.
void update_point_cloud();
// The scrolling tile floor of background 9.
void draw_tile_floor();
// The sphere and blobs presets, drawn from the game's generator.
void build_cloud_presets();
// Puts a preset's shape into the cloud with fresh colours, one draw per point (wave change).
void copy_cloud_preset(const std::array<CloudPoint, cloud_point_count>& preset);
