#pragma once
// How a worker thread reaches the user-interface thread. The GUI supplies one
// built on Qt's event loop; the command-line front end and the tests use
// EventLoop (event_loop.h).

#include <functional>

namespace tolva {

class UiBridge {
 public:
  virtual ~UiBridge() = default;
  // Runs fn on the user-interface thread and waits until it has run. Runs fn
  // directly when called on that thread. After Shutdown it returns without
  // running fn, also for calls already waiting.
  virtual void RunBlocking(const std::function<void()>& fn) = 0;
  // Queues fn to run on the user-interface thread once the current event has
  // been handled. Returns false (and drops fn) after Shutdown.
  virtual bool Post(std::function<void()> fn) = 0;
  // The user-interface thread is going away.
  virtual void Shutdown() = 0;
};

}  // namespace tolva
