// The sound through the library, for every platform that plays it: the samples, the tune, the
// player's music switch and the sound held through a pause.
#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sound.h"

namespace {

// The game paused the tune itself (F7): a pause of the window leaves it paused after.
bool music_held_by_game = false;
// The voices stopped for a pause, to go on where they were after it.
std::vector<int> voices_held;

} // namespace

void platform_play_sample(SAMPLE* sample, int volume) {
    play_sample(sample, volume, 127, 1000, 0);
}

void platform_play_music(MIDI* tune) {
    play_midi(tune, -1);
}

void platform_pause_music() {
    music_held_by_game = true;
    midi_pause();
}

void platform_resume_music() {
    music_held_by_game = false;
    midi_resume();
}

void hold_sound() {
    if (!music_held_by_game)
        midi_pause();
    voices_held.clear();
    for (int voice = 0; voice < VIRTUAL_VOICES; ++voice) {
        if (voice_check(voice) && voice_get_position(voice) >= 0) {
            voice_stop(voice);
            voices_held.push_back(voice);
        }
    }
}

void release_sound() {
    for (int voice : voices_held)
        if (voice_check(voice))
            voice_start(voice);
    voices_held.clear();
    if (!music_held_by_game)
        midi_resume();
}
