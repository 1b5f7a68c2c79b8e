#pragma once
// Waits that are split into several system calls share one deadline.

#include <chrono>

namespace tolva {

using DeadlineClock = std::chrono::steady_clock;

inline DeadlineClock::time_point DeadlineAfter(int ms) { return DeadlineClock::now() + std::chrono::milliseconds(ms); }

// Milliseconds left until deadline, never negative.
inline int RemainingMs(DeadlineClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - DeadlineClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace tolva
