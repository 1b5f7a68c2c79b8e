#pragma once
// Mandated pauses of the device protocols go through here, so that tests can
// run long scripts at a fraction of their real timing.

#include <atomic>

namespace tolva {

// Percentage of the real duration that PauseMs sleeps (100 outside tests):
// the default each operation takes when it is made; a running operation keeps
// the scale it started with.
void SetPauseScalePercent(int percent);
int PauseScalePercent();
// The scaled duration of a pause of ms milliseconds.
int ScaledPauseMs(int ms);
// The same at a given percentage.
int ScaledPauseMs(int ms, int percent);

}  // namespace tolva
