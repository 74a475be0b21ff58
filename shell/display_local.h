// What the rest of the game's platform layer asks of its screen.
#pragma once

// Once a pass, at the end of its slot: F11 switches between window and fullscreen, and the
// newest finished page goes to the screen if a copy is due.
void present_when_due();
// The newest finished page goes to the screen now, due or not: before the game waits.
void present_waiting_page();

// Sets the close button to ask the game to end; again after every change of screen mode.
void watch_close_button();
// A recording is played back: the pointer stays where the player has it.
bool is_playing_back();

// While the game waits for a key, the shown page goes to the screen again now and then, so that a
// window another program destroyed is noticed (its copy fails) instead of waited on for ever.
void present_again_when_due();

// An X error ends the game with one line of ours: "the window was closed by another program".
void watch_for_x_errors();
// Checks the patch set beside the program (a regular file of bounded size, opened without
// blocking) and points the library's synthesiser at exactly that file; false, after one line on
// stderr, when there is none the library may read: the tune is then silent.
bool use_checked_patch_set();
