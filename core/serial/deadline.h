#pragma once
// One deadline per wait, however many system calls the wait is split into.
// Time left is rounded up to whole milliseconds: a time-out is never shorter
// than asked (rounding down at every step made the short probes poll ~2 ms short).

#include <algorithm>
#include <chrono>
#include <climits>

#include "core/serial/clock.h"

namespace tolva {

using Deadline = ClockTime;

inline Deadline DeadlineAfter(long long ms) { return ClockAfter(ms); }

inline bool Expired(Deadline deadline) { return TheClock().Now() >= deadline; }

// Milliseconds left until deadline, rounded up, never negative; 0 only once it has passed.
inline int RemainingMs(Deadline deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TheClock().Now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, INT_MAX)) : 0;
}

}  // namespace tolva
