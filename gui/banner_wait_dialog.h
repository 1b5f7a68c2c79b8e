#pragma once
// What a panel needs of the reboot-wait dialog: show it for the worker that
// waits for the device's banner, with the countdown and message it wants.

#include <QString>

namespace tolva {

class WorkerSlot;

inline constexpr int kDefaultWaitSeconds = 30;
inline constexpr const char* kDefaultWaitMessage = "Перезагрузите устройство!";

class BannerWaitDialog {
 public:
  virtual ~BannerWaitDialog() = default;
  // Countdown and message of the next showing (both return to their defaults after every close).
  virtual void SetWait(int seconds, const QString& message) = 0;
  // Modally: returns when the dialog has closed; synchronised worker calls keep running.
  // Closing it by the user asks the worker held by slot to terminate.
  virtual void ShowModalFor(WorkerSlot* slot) = 0;
  // Without blocking.
  virtual void ShowFor(WorkerSlot* slot) = 0;
};

}  // namespace tolva
