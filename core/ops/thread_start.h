#pragma once
// Starts a detached thread with a chosen stack size (workers get 4 MB).

#include <cstddef>
#include <functional>

namespace tolva {

inline constexpr std::size_t kWorkerStackSize = 4194304;

// Returns false when the system could not start the thread.
bool StartDetachedThread(std::function<void()> body, std::size_t stackSize);

}  // namespace tolva
