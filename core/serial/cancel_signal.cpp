/*
 * Implements the stop request as an atomic flag plus something a back end can wait on beside the
 * port: a manual-reset event on Windows, a non-blocking pipe elsewhere. It also keeps a list of
 * registered wakers for waits on condition variables. Raise sets the flag and signals the event or
 * pipe only when the flag goes from false to true, then calls every waker. Clear undoes the signal
 * only when the flag was set. The mutex orders the two, so the event or pipe state follows the
 * flag.
 */
#include "core/serial/cancel_signal.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tolva {

#ifdef _WIN32

CancelSignal::CancelSignal() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
CancelSignal::~CancelSignal() {
  if (event_) CloseHandle(static_cast<HANDLE>(event_));
}

#else

CancelSignal::CancelSignal() {
  // Without a pipe (no descriptor left) WaitFd stays -1 and the port's waits
  // look at the flag between short polls instead.
  if (pipe(pipe_) == 0) {
    for (const int fd : pipe_) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
}

CancelSignal::~CancelSignal() {
  for (const int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}

#endif

void CancelSignal::Raise() {
  std::lock_guard lock(mutex_);
  // The exchange makes repeated raises write at most one byte until Clear drains it.
  if (!raised_.exchange(true, std::memory_order_acq_rel)) {
#ifdef _WIN32
    if (event_) SetEvent(static_cast<HANDLE>(event_));
#else
    const char byte = 1;
    // Non-blocking and written once per raise: the pipe never fills.
    [[maybe_unused]] const ssize_t written = write(pipe_[1], &byte, 1);
#endif
  }
  // Wakers run on every Raise, even a repeated one, while the mutex is held; a waker that calls
  // AddWaker or RemoveWaker would deadlock on this non-recursive mutex.
  for (auto& [id, wake] : wakers_) wake();
}

void CancelSignal::Clear() {
  std::lock_guard lock(mutex_);
  if (!raised_.exchange(false, std::memory_order_acq_rel)) return;
#ifdef _WIN32
  if (event_) ResetEvent(static_cast<HANDLE>(event_));
#else
  char drain[16];
  // The pipe is non-blocking, so read returns -1 once it is empty and the loop ends.
  while (read(pipe_[0], drain, sizeof(drain)) > 0) {
  }
#endif
}

int CancelSignal::AddWaker(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and are not reused after RemoveWaker.
  const int id = ++nextWaker_;
  wakers_[id] = std::move(wake);
  return id;
}

void CancelSignal::RemoveWaker(int id) {
  std::lock_guard lock(mutex_);
  wakers_.erase(id);
}

}  // namespace tolva
