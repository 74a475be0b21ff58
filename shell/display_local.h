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
