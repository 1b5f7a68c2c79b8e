#pragma once
// One deadline per wait, however many system calls the wait is split into.
// Time left is rounded up to whole milliseconds: a time-out is never shorter
// than asked (rounding down at every step made the short probes poll ~2 ms short).

#include <algorithm>
#include <chrono>
#include <climits>

namespace tolva {

using DeadlineClock = std::chrono::steady_clock;
using Deadline = DeadlineClock::time_point;

inline Deadline DeadlineAfter(long long ms) { return DeadlineClock::now() + std::chrono::milliseconds(std::max(ms, 0LL)); }

inline bool Expired(Deadline deadline) { return DeadlineClock::now() >= deadline; }

// Milliseconds left until deadline, rounded up, never negative; 0 only once it has passed.
inline int RemainingMs(Deadline deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - DeadlineClock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, INT_MAX)) : 0;
}

}  // namespace tolva
