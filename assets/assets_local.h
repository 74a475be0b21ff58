// What the data file's loading and its checks share inside assets/.
#pragma once

#include <allegro.h>

// True when the loaded data file holds the 13 objects the game uses by position, of the right
// kinds, big enough for what is cut from them, and each consistent with the size it had in the
// file, so that nothing the library later does with them reads past their memory.
bool has_expected_objects(const DATAFILE* data);
