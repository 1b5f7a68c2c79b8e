/*
 * Starts a detached thread with a given stack size on Windows or POSIX. The body is placed on the
 * heap and passed to a trampoline, which owns it and frees it once it has run. The body is wrapped
 * by CountedThreadBody; when no thread starts, CountedThreadNeverStarted is called instead.
 */
#include "core/ops/thread_start.h"

#include <memory>

#include "core/serial/clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace tolva {

namespace {

using Body = std::function<void()>;

#ifdef _WIN32
DWORD WINAPI Trampoline(LPVOID arg) {
  std::unique_ptr<Body> body(static_cast<Body*>(arg));
  (*body)();
  return 0;
}
#else
void* Trampoline(void* arg) {
  std::unique_ptr<Body> body(static_cast<Body*>(arg));
  (*body)();
  return nullptr;
}
#endif

}  // namespace

bool StartDetachedThread(std::function<void()> body, std::size_t stackSize) {
  auto owned = std::make_unique<Body>(CountedThreadBody(std::move(body)));
  const auto failed = [] {
    CountedThreadNeverStarted();
    return false;
  };
#ifdef _WIN32
  // With this flag, stackSize is the reserved stack size rather than the initially committed size.
  HANDLE handle = CreateThread(nullptr, stackSize, Trampoline, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == nullptr) return failed();
  // Ownership passes to the trampoline only after creation succeeded; on failure, owned frees the
  // body here.
  owned.release();
  CloseHandle(handle);
  return true;
#else
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return failed();
  pthread_attr_setstacksize(&attributes, stackSize);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int result = pthread_create(&thread, &attributes, Trampoline, owned.get());
  pthread_attr_destroy(&attributes);
  if (result != 0) return failed();
  owned.release();
  return true;
#endif
}

}  // namespace tolva
