#pragma once
// Connecting a simulated device for a test: on a pseudo-terminal (the real
// termios path of the program) or on an in-process virtual cable.

#include <chrono>
#include <memory>
#include <string>

#include "core/serial/clock.h"
#include "sim/sim_device.h"

namespace tolva::testing {

enum class Transport { Pty, Virtual };

const char* TransportName(Transport transport);

// The device's end of a new line; portName receives the name the program
// opens. Virtual cables are registered under "virtual:" + tag. Fails the
// current test (and returns nullptr) when no pseudo-terminal can be had.
std::unique_ptr<sim::DeviceLine> MakeTestLine(Transport transport, const std::string& tag, std::string& portName);

// Switches the device on (the first time after firstDelayMs) and again every
// few seconds until heard() holds while loop runs, as a technician does when
// the program missed the banner (it empties its input before each look, so a
// banner can fall between two looks on a loaded machine). False if it never holds.
template <class Loop, class Heard>
bool SwitchOnUntil(sim::SimDevice& device, Loop& loop, Heard heard, int firstDelayMs = 0) {
  constexpr int kAgainAfterMs = 3000;
  constexpr int kTimes = 10;
  for (int time = 0; time < kTimes; ++time) {
    if (time == 0 && firstDelayMs > 0) {
      device.PowerOnAfter(firstDelayMs);
    } else {
      device.PowerOn();
    }
    if (loop.RunUntil(heard, kAgainAfterMs)) return true;
  }
  return false;
}

// Time since construction on the clock the program waits on (virtual time
// on the manual clock), for checking that waits are bounded.
class Stopwatch {
 public:
  long long ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(TheClock().Now() - start_).count();
  }

 private:
  ClockTime start_ = TheClock().Now();
};

}  // namespace tolva::testing
