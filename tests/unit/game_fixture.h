// In-process tests start the game once, headless, into memory pages, from the build directory's
// image1.dat; each test then sets the state it needs.
#pragma once

#include <gtest/gtest.h>

#include "assets/assets.h"
#include "backgrounds/backgrounds.h"
#include "platform/headless/platform_headless.h"
#include "player/player.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "waves/waves.h"

// Runs the game's start-up the first time it is called; later calls do nothing.
void start_game_once();

class GameTest : public testing::Test {
  protected:
    void SetUp() override {
        start_game_once();
    }
};

// Colour of a pixel of the back page.
int page_pixel(int x, int y);

// Puts every key, the button and the stick at rest.
void release_all_input();

// How many draws of the game's generator lead from one state to another (-1 if none within
// 100000): lets a test count the draws a step took.
int draws_between(std::uint32_t from, std::uint32_t to);

// The value the next draw will give, without taking it.
std::int32_t next_draw();

// Puts enemy slot e in play, taking part in the wave, at (x, y).
GameObject& enemy_at(int e, int x, int y);

// Empties the object table's enemy and bullet slots (all idle, retired, no bullets).
void clear_objects();
