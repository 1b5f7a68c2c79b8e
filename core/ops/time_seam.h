#pragma once
// Mandated pauses of the device protocols go through here, so that tests can
// run long scripts at a fraction of their real timing.

#include <atomic>

namespace tolva {

// Percentage of the real duration that PauseMs sleeps (100 outside tests).
void SetPauseScalePercent(int percent);
int PauseScalePercent();
// The scaled duration of a pause of ms milliseconds.
int ScaledPauseMs(int ms);

}  // namespace tolva
