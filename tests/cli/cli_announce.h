#pragma once
// Switching a device on while tolva-cli waits for its banner, as a technician
// does: tolva-cli empties its input before each look, so a banner sent just
// before a look is lost and the device is switched on again. It stops as soon
// as the device hears a command, or tolva-cli has ended without sending one
// (a write that meets another model's banner sends nothing).

#include <chrono>
#include <string>

#include "sim/sim_device.h"
#include "tests/cli/cli_process.h"

namespace tolva::testing {

// True once the device has heard a command; false when tolva-cli ended first
// or the device was never heard.
inline bool AnnounceUntilHeard(CliProcess& process, sim::SimDevice& device) {
  constexpr int kTimes = 10;
  constexpr auto kAgainAfter = std::chrono::milliseconds(3000);  // well past a banner look on a loaded machine
  constexpr int kSliceMs = 50;  // how late the end of tolva-cli or the device's first command is noticed
  const auto heard = [](const std::string&) { return true; };
  for (int time = 0; time < kTimes; ++time) {
    device.PowerOn();
    const auto again = std::chrono::steady_clock::now() + kAgainAfter;
    while (std::chrono::steady_clock::now() < again) {
      if (device.WaitForCommand(heard, kSliceMs)) return true;
      if (process.WaitForOutputEnd(kSliceMs)) return false;
    }
  }
  return false;
}

}  // namespace tolva::testing
