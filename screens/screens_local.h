// Shared inside screens/ only.
#pragma once

#include "screens/screens.h"

// The title screen's drawing and its start of a game; run by the frame while the title shows.
void update_title_screen();
