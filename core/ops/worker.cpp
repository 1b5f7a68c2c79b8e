#include "core/ops/worker.h"

#include <chrono>
#include <memory>
#include <thread>

#include "core/ops/thread_start.h"
#include "core/ops/time_seam.h"

namespace tolva {

namespace {
constexpr const char* kWaitingForPort = "Ожидание соединения с com портом...";
constexpr const char* kPortFailed = "Соединение с COM портом не удалось";
constexpr const char* kConnecting = "Установка связи с устройством...";
constexpr const char* kWaitAborted = "Ожидание прервано";
constexpr const char* kNoDevice = "Не удалось подключиться к устройству";
constexpr const char* kWrongDevice = "Выбрано некорректное устройство";
constexpr int kAfterBannerMs = 100;
}  // namespace

std::string TrimControl(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) < 33) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) < 33) --end;
  return text.substr(begin, end - begin);
}

Worker::Worker(Shell& shellRef, Variant variantKind, std::string prefix)
    : shell(shellRef), link(shellRef.Link()), variant(variantKind), errorPrefix(std::move(prefix)) {}

Worker::~Worker() = default;

void Worker::Start() {
  shell.AddWorker(this);
  // Without a thread of its own (the system is out of them) it runs here.
  if (!StartDetachedThread([this] { ThreadMain(this); }, kWorkerStackSize)) ThreadMain(this);
}

void Worker::ThreadMain(Worker* self) {
  self->RunToEnd();
  Shell& shell = self->shell;
  // The end notification runs on the user-interface thread; the worker is
  // freed after it (or when the notification is dropped because that thread is gone).
  std::shared_ptr<Worker> holder(self);
  shell.Ui().Post([holder] {
    if (holder->onDone) holder->onDone();
  });
  // Leave the live list while this reference still keeps the worker alive.
  shell.RemoveWorker(self);
  holder.reset();
}

void Worker::RunToEnd() {
  try {
    Execute();
  } catch (const std::exception& error) {
    ShowError(error.what());
  } catch (...) {
    ShowError("?");
  }
  if (!Silenced()) {
    link.ClosePort();
    ShowProgress(1, 1);
    Sync([this] { EndSteps(); });
  }
}

void Worker::Terminate() {
  terminate_ = true;
  std::lock_guard lock(wakeLock_);
  wake_.notify_all();
}

void Worker::Detach() {
  detached_ = true;
  Stopped = true;
  Terminate();
}

bool Worker::Silenced() const { return detached_ || Stopped; }

Worker::ModelCheck Worker::CheckModel(int) { return ModelCheck::Accept; }

void Worker::ShowError(const std::string& message) { ShowStatus(errorPrefix + message); }

void Worker::ShowStatus(const std::string& text, bool appendCommand) {
  if (Silenced()) return;
  if (!text.empty()) StatusText = text;
  const std::string line = appendCommand ? StatusText + " " + CommandForStatus(LastCommand) : StatusText;
  shell.SetStatusText(line);
  Sync([this] { shell.ShowStatusText(); });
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
  const std::regex matcher(expression, std::regex::ECMAScript | std::regex::icase);
  std::smatch match;
  if (!std::regex_search(answer, match, matcher) || match.size() < 2) return false;
  value = TrimControl(match[1].str());
  return true;
}

bool Worker::SendAndWait(const std::string& command, int lineIndex, std::string& answer, int pauseMs,
                         bool progressStep, int timeoutMs, bool showCommand, bool mandatory) {
  // Only the forced-stop variant checks the flag here; a closing program ends either.
  if (detached_ || (variant == Variant::ForcedStop && Stopped)) throw WorkerError(kForcedStopMessage);
  LastCommand = command;
  if (showCommand) ShowStatus("", true);
  const bool ok = link.ExchangeCommand(command, lineIndex, answer, timeoutMs);
  if (mandatory && !ok) throw WorkerError(CommandForStatus(LastCommand));
  if (progressStep) AdvanceProgress();
  if (pauseMs != 0) Pause(pauseMs);
  return ok;
}

bool Worker::OpenAndConfigure(int speed, int dataBits, int stopBits, char parity) {
  if (!link.OpenPort()) {
    if (!Silenced()) Sync([this] { shell.View().CloseWaitDialog(); });
    ShowStatus(kPortFailed);
    return false;
  }
  link.ConfigurePort(speed, dataBits, stopBits, parity);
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
    ShowStatus(kNoDevice);
    if (!Silenced()) Sync([this] { shell.View().CloseWaitDialog(); });
    return false;
  }
  SleepUnlessTerminated(kAfterBannerMs);
  if (TerminateRequested() && !Silenced()) {
    ShowStatus(kWaitAborted);
    return false;
  }
  if (Silenced()) return false;
  Sync([this] { shell.View().CloseWaitDialog(); });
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
  wake_.wait_for(lock, std::chrono::milliseconds(ScaledPauseMs(ms)), [this] { return detached_.load(); });
}

bool Worker::SleepUnlessTerminated(int ms) {
  std::unique_lock lock(wakeLock_);
  return wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return terminate_.load(); });
}

}  // namespace tolva
