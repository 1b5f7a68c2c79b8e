#pragma once
// The shape shared by every read, write and test operation: a thread that
// opens the window's port, waits for the device's ready banner, runs its
// family's command sequence and reports through the window's status bar and
// progress bar. Window controls are touched only through Sync.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/ops/shell.h"

namespace tolva {

// A failure raised inside a worker body; its message follows the family's prefix.
class WorkerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure that is no command (the port, the banner, a file): the status
// names the step and its reason after the prefix's head ("При записи настроек
// произошла ошибка: ...") instead of posing as a command.
class StepError : public WorkerError {
 public:
  using WorkerError::WorkerError;
};

inline constexpr const char* kForcedStopMessage = "Принудительное завершение";
inline constexpr const char* kLinkLostMessage = "Соединение с устройством разорвано";
inline constexpr int kBannerAttempts = 146;
// The banner wait a person may set: the default, and a bound longer than any
// of the devices takes to restart.
inline constexpr int kBannerWaitSeconds = 30;
inline constexpr int kBannerWaitMaxSeconds = 600;
// The banner polls that make a wait of about seconds (146 make 30 s); at least one.
inline constexpr int BannerAttemptsFor(int seconds) {
  const int attempts = (seconds * kBannerAttempts + kBannerWaitSeconds - 1) / kBannerWaitSeconds;
  return attempts < 1 ? 1 : attempts;
}

class Worker {
 public:
  enum class Variant {
    ForcedStop,  // every step tests Stopped (G27 family, G27X, T75)
    Plain        // steps always act (G14, ASSV030, console, switch)
  };
  // What the family's model check decided.
  enum class ModelCheck { Accept, SwitchModel, WrongDevice };

  Worker(Shell& shell, Variant variant, std::string errorPrefix);
  virtual ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts the thread (4 MB stack); user-interface thread. Exchanges a stop
  // request interrupted earlier work again from here on. When the body has
  // ended, the end notification (onDone) runs on the user-interface thread and
  // the worker is freed once nobody holds it any more (a WorkerSlot may);
  // a bare pointer must not be used after the notification.
  void Start();

  // The terminate request: waits and polling loops end at their next test and
  // the exchange in progress is interrupted (user-interface thread, or the
  // worker itself).
  void Terminate();
  bool TerminateRequested() const { return terminate_.load(); }
  // The body and its ending have run; the worker touches nothing any more.
  bool Ended() const { return ended_.load(); }

  // Forced-stop flag, set by the panel before Terminate.
  std::atomic<bool> Stopped{false};
  // Started by the automatic model switch: no banner wait.
  std::atomic<bool> SkipHandshake{false};
  // Banner polls before giving up (146 polls of about 210 ms make 30 s).
  int bannerAttempts = kBannerAttempts;

  // End notification, run on the user-interface thread.
  std::function<void()> onDone;

  // For closing the program: every step becomes silent, the exchange in
  // progress is interrupted and every later one fails.
  void Detach();

  // The operation did what it was asked (set by the family at its successful end).
  bool Succeeded() const { return succeeded_.load(); }
  const std::string& LastStatusText() const { return StatusText; }

 protected:
  // The family's body, run inside the framework's error handling and ending.
  virtual void Execute() = 0;
  // The family's model check after a banner (the default accepts any).
  virtual ModelCheck CheckModel(int detectedModel);
  // Steps Synced on the window at the start (clear the panel, BeginOperation) ...
  virtual void BeginSteps() {}
  // ... and at the end when not stopped (EndOperation and the family's own).
  virtual void EndSteps() {}
  // Shows a caught error: prefix + message, with the port's reason when a
  // port call failed. Nothing when a stop request made the exchange fail.
  virtual void ShowError(const std::string& message);
  // Shows an error caught at the body's outermost level: a command's through
  // ShowError, a step's (StepError, or an error of the platform such as
  // std::bad_alloc) with the prefix's head.
  void ShowCaught(const std::exception& error);
  // Whether steps should stay silent now.
  bool Silenced() const;

  void ShowStatus(const std::string& text, bool appendCommand = false);
  // A status line for a failure: the reason (the OS error of a port call that
  // failed since the last one shown) goes with it as the status detail.
  void ShowFailure(const std::string& text);
  // Opens the window's port; on failure its reason is kept for ShowFailure.
  bool OpenPort();
  // After a port call outside SendAndWait failed: keep its reason for ShowFailure.
  void NotePortFailure();
  void ShowProgress(int maximum, int position);
  void Sync(const std::function<void()>& step);
  void AdvanceProgress();
  // Group 1 of the first match of expression (case ignored) in answer, trimmed
  // of blanks. The engine runs in linear time without recursion.
  bool PickGroup(const std::string& expression, const std::string& answer, std::string& value);
  bool SendAndWait(const std::string& command, int lineIndex, std::string& answer, int pauseMs = 100,
                   bool progressStep = true, int timeoutMs = 5000, bool showCommand = false,
                   bool mandatory = true);

  // The standard opening: clear and lock the panel (BeginSteps), open and
  // configure the port (115200 8N1 unless told otherwise), wait for the banner
  // unless SkipHandshake, and check the model. False: go to the end.
  bool StandardOpening(bool waitForBanner = true);
  // Open the port and configure it; false after showing the failure.
  bool OpenAndConfigure(int speed = 115200, int dataBits = 8, int stopBits = 1, char parity = 'N');
  // The banner wait of the standard opening; false after showing why it ended.
  bool WaitForBanner();

  void MarkSucceeded() { succeeded_ = true; }

  // What a read that keeps the link open does once the link is lost: the
  // families' panels differ in the order of the status line and the boxes.
  enum class LossOrder { StatusFirst, BoxesFirst };
  struct LinkLoss {
    LossOrder order = LossOrder::BoxesFirst;
    std::function<void()> disablePortBox;     // Synced
    std::function<void()> disableNetworkBox;  // Synced
  };
  // After a read: "AT" about every second until the terminate request, a
  // forced stop (ForcedStop variant: then nothing is reported) or an answer
  // that does not come; then "Соединение с устройством разорвано" (with the
  // port's reason when the keep-alive itself failed) and the boxes disabled.
  void KeepLinkOpen(const LinkLoss& loss);

  // A mandated pause (through the time seam); ends early once detached.
  void Pause(int ms);
  // Sleeps ms, or less if a terminate request arrives. True when terminated.
  bool SleepUnlessTerminated(int ms);

  // The status line to show for a command: secrets masked, control characters
  // written out. A family with secrets of its own masks them and then calls this.
  virtual std::string CommandForStatus(const std::string& command) const;

  Shell& shell;
  SerialLink& link;
  const Variant variant;
  const std::string errorPrefix;
  std::string StatusText;
  std::string LastCommand;

 private:
  friend class WorkerSlot;
  // The shared hold on this worker; created on first use, before Start.
  std::shared_ptr<Worker> Share();
  static void ThreadMain(Worker* self);
  void RunToEnd();
  bool stepFailure_ = false;  // the error being shown is a step's, not a command's
  void ShowStatusWithDetail(const std::string& line, const std::string& detail);

  std::shared_ptr<Worker> self_;  // released by the thread when the body has ended
  PortError seenPortError_;       // the link's error when a reason was last taken
  std::string failureDetail_;     // the reason of the last failed port call, not yet shown
  std::atomic<bool> terminate_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> detached_{false};
  std::atomic<bool> succeeded_{false};
  // Taken when the worker is made: one operation's pauses do not change under it.
  const int pauseScalePercent_;
  std::mutex wakeLock_;
  std::condition_variable wake_;
};


// The reason a person reads beside a status line: the OS text and its code.
std::string DescribePortError(const PortError& error);

}  // namespace tolva
