// Starting samples: all at one volume, centred, at their own pitch; every start is counted so
// that a replay can show which sounds a run made.
#include "assets/assets.h"
#include "platform/platform.h"

// Starts per data file object since start-up; only the sample objects ever count.
static std::array<std::int32_t, data_object_count> sample_start_counts{};

void start_sample(int i) {
    ++sample_start_counts[i];
    platform_play_sample(data_sample(i), sound_volume);
}

std::int32_t sample_starts(int i) {
    return sample_start_counts[i];
}
