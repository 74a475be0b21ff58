// The sound through the library's mixer and synthesiser, the same wherever the game plays it (the
// X11, Windows and browser games): the platform interface's sound calls, and the sound's pause.
#pragma once

// The tune and the sounds playing stop for a pause, and go on where they were after it.
void hold_sound();
void release_sound();
