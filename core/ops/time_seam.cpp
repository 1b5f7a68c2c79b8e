/*
 * Keeps a process-wide pause scale in an atomic and scales millisecond pauses by it.
 */
#include "core/ops/time_seam.h"

namespace tolva {

namespace {
std::atomic<int> pauseScalePercent{100};
}

void SetPauseScalePercent(int percent) { pauseScalePercent = percent < 0 ? 0 : percent; }

int PauseScalePercent() { return pauseScalePercent; }

int ScaledPauseMs(int ms) { return ScaledPauseMs(ms, pauseScalePercent); }

// Widened before multiplying; 1500 ms at 10 percent gives 150.
int ScaledPauseMs(int ms, int percent) { return static_cast<int>(static_cast<long long>(ms) * percent / 100); }

}  // namespace tolva
