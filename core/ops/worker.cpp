#include "core/ops/worker.h"

#include <cerrno>
#include <chrono>
#include <string_view>
#include <memory>
#include <thread>

#include "core/link/answer_text.h"
#include "core/link/command_text.h"
#include "core/link/text_pattern.h"
#include "core/ops/thread_start.h"
#include "core/ops/time_seam.h"
#include "core/serial/clock.h"

namespace tolva {

namespace {
constexpr const char* kWaitingForPort = "Ожидание соединения с com портом...";
constexpr const char* kPortFailed = "Соединение с COM портом не удалось";
constexpr const char* kConnecting = "Установка связи с устройством...";
constexpr const char* kWaitAborted = "Ожидание прервано";
constexpr const char* kNoDevice = "Не удалось подключиться к устройству";
constexpr const char* kWrongDevice = "Выбрано некорректное устройство";
constexpr int kAfterBannerMs = 100;
constexpr int kKeepAliveEveryMs = 1000;

bool SameError(const PortError& a, const PortError& b) { return a.code == b.code && a.text == b.text; }
}  // namespace

std::string DescribePortError(const PortError& error) {
  if (error.code == 0) return {};
  const std::string text = error.text.empty() ? std::string("ошибка порта") : error.text;
  return text + " (код " + std::to_string(error.code) + ")";
}

Worker::Worker(Shell& shellRef, Variant variantKind, std::string prefix)
    : shell(shellRef),
      link(shellRef.Link()),
      variant(variantKind),
      errorPrefix(std::move(prefix)),
      pauseScalePercent_(PauseScalePercent()) {}

Worker::~Worker() = default;

std::shared_ptr<Worker> Worker::Share() {
  if (!self_) self_ = std::shared_ptr<Worker>(this);
  return self_;
}

void Worker::Start() {
  Share();
  // What a stop request interrupted belongs to the operation that has ended.
  link.ResumeExchanges();
  if (!shell.AddWorker(this)) Detach();  // the program is closing: end at once, silently
  // Without a thread of its own (the system is out of them) it runs here.
  if (!StartDetachedThread([this] { ThreadMain(this); }, kWorkerStackSize)) ThreadMain(this);
}

void Worker::ThreadMain(Worker* self) {
  self->RunToEnd();
  Shell& shell = self->shell;
  // Shutdown no longer needs to reach this worker: it uses nothing any more.
  shell.ForgetWorker(self);
  std::shared_ptr<Worker> holder = std::move(self->self_);
  // The end notification runs on the user-interface thread; whoever lets go of
  // the worker last frees it (this thread, when the notification is dropped
  // because that thread is gone).
  shell.Ui().Post([holder] {
    if (holder->onDone) holder->onDone();
  });
  holder.reset();
  // Last: the shell may be destroyed as soon as no thread is counted.
  shell.ThreadEnded();
}

void Worker::RunToEnd() {
  try {
    Execute();
  } catch (const std::exception& error) {
    ShowCaught(error);
  } catch (...) {
    ShowError("?");
  }
  if (!Silenced()) {
    link.ClosePort();
    ShowProgress(1, 1);
    Sync([this] { EndSteps(); });
  }
  ended_ = true;
}

void Worker::Terminate() {
  terminate_ = true;
  // An ended worker's request must not cut into the next operation's exchanges.
  if (!ended_) link.InterruptExchanges();
  { std::lock_guard lock(wakeLock_); }
  ClockNotify(wake_);
}

void Worker::Detach() {
  detached_ = true;
  Stopped = true;
  Terminate();
}

bool Worker::Silenced() const { return detached_ || Stopped; }

Worker::ModelCheck Worker::CheckModel(int) { return ModelCheck::Accept; }

void Worker::ShowError(const std::string& message) {
  // A stop request interrupted the exchange: that is no failure of the device.
  if (TerminateRequested()) return;
  if (!stepFailure_) {
    ShowFailure(errorPrefix + message);
    return;
  }
  // "При ... ошибка, команда: " -> "При ... ошибка: " for what is no command.
  constexpr std::string_view kCommandTail = ", команда: ";
  const std::string head = errorPrefix.ends_with(kCommandTail)
                               ? errorPrefix.substr(0, errorPrefix.size() - kCommandTail.size()) + ": "
                               : errorPrefix;
  ShowFailure(head + message);
}

void Worker::ShowCaught(const std::exception& error) {
  const bool command = dynamic_cast<const WorkerError*>(&error) != nullptr &&
                       dynamic_cast<const StepError*>(&error) == nullptr;
  stepFailure_ = !command;
  // Not a worker's own failure: the platform's reason, said as such.
  if (dynamic_cast<const WorkerError*>(&error) == nullptr) {
    ShowError(std::string("внутренняя ошибка (") + error.what() + ")");
  } else {
    ShowError(error.what());
  }
  stepFailure_ = false;
}

void Worker::ShowStatusWithDetail(const std::string& line, const std::string& detail) {
  shell.SetStatusText(line, detail);
  Sync([this] { shell.ShowStatusText(); });
}

void Worker::ShowStatus(const std::string& text, bool appendCommand) {
  if (Silenced()) return;
  if (!text.empty()) StatusText = text;
  const std::string line = appendCommand ? StatusText + " " + CommandForStatus(LastCommand) : StatusText;
  ShowStatusWithDetail(line, {});
}

void Worker::ShowFailure(const std::string& text) {
  if (Silenced()) return;
  if (!text.empty()) StatusText = text;
  const std::string detail = TerminateRequested() ? std::string() : failureDetail_;
  failureDetail_.clear();
  ShowStatusWithDetail(StatusText, detail);
}

void Worker::NotePortFailure() {
  const PortError error = link.LastPortError();
  if (error.code != 0 && !SameError(error, seenPortError_)) failureDetail_ = DescribePortError(error);
  seenPortError_ = error;
}

bool Worker::OpenPort() {
  if (link.OpenPort()) {
    seenPortError_ = link.LastPortError();
    failureDetail_.clear();
    return true;
  }
  // A refused open always has its own, fresh reason.
  seenPortError_ = {};
  NotePortFailure();
  return false;
}

void Worker::ShowProgress(int maximum, int position) {
  if (Silenced()) return;
  shell.SetProgress(maximum, position);
  Sync([this] { shell.UpdateProgress(); });
}

void Worker::Sync(const std::function<void()>& step) {
  if (Silenced()) return;
  shell.Ui().RunBlocking(step);
}

void Worker::AdvanceProgress() {
  if (Silenced()) return;
  Sync([this] { shell.StepProgress(); });
}

bool Worker::PickGroup(const std::string& expression, const std::string& answer, std::string& value) {
  if (answer.empty()) return false;
  const TextPattern matcher(expression);
  std::vector<std::string> groups;
  if (!matcher.Find(answer, groups) || groups.empty()) return false;
  value = TrimBlanks(groups[0]);
  return true;
}

std::string Worker::CommandForStatus(const std::string& command) const { return CommandForDisplay(command); }

bool Worker::SendAndWait(const std::string& command, int lineIndex, std::string& answer, int pauseMs,
                         bool progressStep, int timeoutMs, bool showCommand, bool mandatory) {
  // Only the forced-stop variant checks the flag here; a closing program ends either.
  if (detached_ || (variant == Variant::ForcedStop && Stopped)) throw WorkerError(kForcedStopMessage);
  LastCommand = command;
  if (showCommand) ShowStatus("", true);
  const bool ok = link.ExchangeCommand(command, lineIndex, answer, timeoutMs);
  if (ok) {
    failureDetail_.clear();
  } else {
    NotePortFailure();
  }
  // The link refused to send it: whatever came next would build on a command
  // that never went out, so the operation ends here even for an optional one.
  if (!ok && HasControlCharacter(command)) {
    throw WorkerError(CommandForStatus(LastCommand) + " (управляющий символ в значении, команда не отправлена)");
  }
  if (mandatory && !ok) throw WorkerError(CommandForStatus(LastCommand));
  if (progressStep) AdvanceProgress();
  if (pauseMs != 0) Pause(pauseMs);
  return ok;
}

bool Worker::OpenAndConfigure(int speed, int dataBits, int stopBits, char parity) {
  if (!OpenPort()) {
    if (!Silenced()) Sync([this] { shell.View().EndBannerWait(); });
    ShowFailure(kPortFailed);
    return false;
  }
  if (!link.ConfigurePort(speed, dataBits, stopBits, parity)) {
    // A line format the port refuses fails the opening, with the port's reason.
    NotePortFailure();
    if (!Silenced()) Sync([this] { shell.View().EndBannerWait(); });
    ShowFailure(kPortFailed);
    return false;
  }
  return true;
}

bool Worker::WaitForBanner() {
  ShowStatus(kConnecting);
  link.SetDetectedModel(0);
  int attempts = 0;
  while (link.DetectedModel() == 0 && attempts < bannerAttempts) {
    if (TerminateRequested()) {
      ShowStatus(kWaitAborted);
      return false;
    }
    link.DetectModel();
    ++attempts;
  }
  if (link.DetectedModel() == 0) {
    // An interrupted poll hears nothing: the stop request ended the wait.
    if (TerminateRequested()) {
      ShowStatus(kWaitAborted);
      return false;
    }
    ShowStatus(kNoDevice);
    if (!Silenced()) Sync([this] { shell.View().EndBannerWait(); });
    return false;
  }
  SleepUnlessTerminated(kAfterBannerMs);
  if (TerminateRequested() && !Silenced()) {
    ShowStatus(kWaitAborted);
    return false;
  }
  if (Silenced()) return false;
  Sync([this] { shell.View().EndBannerWait(); });
  return true;
}

bool Worker::StandardOpening(bool waitForBanner) {
  if (!Silenced()) Sync([this] { BeginSteps(); });
  ShowProgress(0, 0);
  ShowStatus(kWaitingForPort);
  if (!OpenAndConfigure()) return false;
  if (waitForBanner && !SkipHandshake && !WaitForBanner()) return false;
  const int detected = link.DetectedModel();
  switch (CheckModel(detected)) {
    case ModelCheck::Accept:
      return true;
    case ModelCheck::SwitchModel:
      shell.SetSwitchModel(detected);
      if (!Silenced()) Sync([this] { shell.QueueModelSwitch(); });
      Stopped = true;
      return false;
    case ModelCheck::WrongDevice:
      ShowStatus(kWrongDevice);
      return false;
  }
  return false;
}

void Worker::Pause(int ms) {
  std::unique_lock lock(wakeLock_);
  ClockWaitFor(wake_, lock, ScaledPauseMs(ms, pauseScalePercent_), [this] { return detached_.load(); });
}

bool Worker::SleepUnlessTerminated(int ms) {
  std::unique_lock lock(wakeLock_);
  return ClockWaitFor(wake_, lock, ms, [this] { return terminate_.load(); });
}

void Worker::KeepLinkOpen(const LinkLoss& loss) {
  // A plain worker never tests Stopped, also when a forced stop set it.
  const auto stopped = [this] { return variant == Variant::ForcedStop && Stopped.load(); };
  while (!TerminateRequested() && !stopped()) {
    std::string answer;
    if (!SendAndWait("AT", 1, answer, 100, true, 5000, false, false)) break;
    if (stopped() || TerminateRequested()) break;
    SleepUnlessTerminated(ScaledPauseMs(kKeepAliveEveryMs, pauseScalePercent_));
  }
  if (stopped()) return;
  // The port's reason goes with the line when the keep-alive itself failed.
  if (loss.order == LossOrder::StatusFirst) ShowFailure(kLinkLostMessage);
  Sync(loss.disablePortBox);
  if (stopped()) return;
  Sync(loss.disableNetworkBox);
  if (loss.order == LossOrder::BoxesFirst) ShowFailure(kLinkLostMessage);
}

}  // namespace tolva
