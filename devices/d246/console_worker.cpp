/*
 * Runs one console session per worker. Execute calls Body, then CleanUp once Body returns or
 * throws a std::exception. ConsoleOpen opens the port and identifies the device, and Command sends
 * each AT$ command and counts one progress step. The list reads fill the shared config record.
 * Finish sends AT$EXIT, hands the record to the panel on the UI thread, and only then marks
 * success. CleanUp ends the panel operation in the worker's order and closes the port, unless the
 * worker is silenced.
 */
#include "devices/d246/console_worker.h"

#include "core/link/command_text.h"
#include "core/link/model_codes.h"
#include "devices/d246/console_parse.h"

namespace tolva::d246 {
namespace {

// A banner heard only by the sixth poll is not taken: the console answers at once.
constexpr int kConsoleBannerPolls = 6;
constexpr int kCommandPauseMs = 100;
constexpr int kCommandTimeoutMs = 5000;

void CheckCapacity(size_t count) {
  // Exactly kListCapacity entries pass; one more raises a StepError before any count is stored.
  if (count > static_cast<size_t>(kListCapacity)) {
    throw StepError("список консоли длиннее " + std::to_string(kListCapacity) + " записей");
  }
}

}  // namespace

TReadConfD246Thread::TReadConfD246Thread(Shell& shell, ConsolePanelSteps& panel)
    : TReadConfD246Thread(shell, panel, kReadConfigPrefix, TConfigD246{}, CleanUpOrder::ProgressThenEnd) {}

TReadConfD246Thread::TReadConfD246Thread(Shell& shell, ConsolePanelSteps& panel, std::string prefix,
                                         TConfigD246 config, CleanUpOrder order)
    : Worker(shell, Variant::Plain, std::move(prefix)), panel(panel), config(std::move(config)), cleanUpOrder_(order) {}

void TReadConfD246Thread::Execute() {
  try {
    Body();
  } catch (const std::exception& error) {
    ShowCaught(error);
  }
  CleanUp();
}

void TReadConfD246Thread::Body() {
  // Six steps: three value queries, the two list reads and AT$EXIT. Each abonent read later adds
  // three more.
  SetProgress(6, 0);
  ConsoleOpen();
  SetProgress(6, 1);
  ShowStatus("Чтение конфигурации...");
  std::string answer;
  Command("AT$MDMID?", 1, answer);
  // When the answer lacks the keyword, the field keeps its earlier value, which is empty for a
  // fresh record.
  PickConsoleValue(answer, "MDMID", config.ModemId);
  Command("AT$VERSION?", 1, answer);
  PickConsoleValue(answer, "VERSION", config.Version);
  Command("AT$FSPACE?", 1, answer);
  PickConsoleValue(answer, "FSPACE", config.FreeSpace);
  ReadDriverList();
  ReadAbonentList();
  Finish(&ConsolePanelSteps::FillPanel, "Чтение конфигурации завершено успешно");
}

void TReadConfD246Thread::Finish(void (ConsolePanelSteps::*show)(), const std::string& status, bool endOperation) {
  Command("AT$EXIT", 1);
  HandBack(show);
  if (endOperation) Sync([this] { panel.EndOperation(); });
  ShowStatus(status);
  // Marked last, so a failure in AT$EXIT or in the hand-back leaves the operation unmarked.
  MarkSucceeded();
}

void TReadConfD246Thread::CleanUp() {
  if (Silenced()) return;  // the program is closing: leave window and port alone
  if (cleanUpOrder_ == CleanUpOrder::EndThenProgress) Sync([this] { panel.EndOperation(); });
  ShowProgress(1, 1);
  if (cleanUpOrder_ == CleanUpOrder::ProgressThenEnd) Sync([this] { panel.EndOperation(); });
  link.ClosePort();
}

void TReadConfD246Thread::ConsoleOpen() {
  ShowStatus("Ожидание соединения с com портом...");
  if (!OpenPort() || !link.ConfigurePort(115200, 8, 1, 'N')) {
    NotePortFailure();
    throw StepError("Соединение с COM портом не удалось");
  }
  ShowStatus("Установка связи с устройством...");
  // Cleared so that a model detected in an earlier session cannot end the loop before any poll.
  link.SetDetectedModel(banner::kNone);
  int attempts = 0;
  while (link.DetectedModel() == banner::kNone) {
    if (Silenced()) throw WorkerError(kForcedStopMessage);
    link.DetectModel();
    // Polls one to five may find the banner. The sixth poll throws whatever it found.
    if (attempts == kConsoleBannerPolls - 1) throw StepError("Не удалось подключиться к устройству");
    ++attempts;
  }
  Pause(100);
  // The model check applies only when D246 is the shell's selected model.
  if (shell.SelectedModel() == Model::D246 && link.DetectedModel() != banner::kD246) {
    throw StepError("Выбрано некорректное устройство");
  }
}

bool TReadConfD246Thread::Command(const std::string& command, int lineIndex, std::string& answer, bool mandatory) {
  const bool ok = SendAndWait(command, lineIndex, answer, kCommandPauseMs, true, kCommandTimeoutMs, false, mandatory);
  // Counted even when a non-mandatory command fails and returns false.
  ++progressPosition_;
  return ok;
}

bool TReadConfD246Thread::Command(const std::string& command, int lineIndex, bool mandatory) {
  std::string answer;
  return Command(command, lineIndex, answer, mandatory);
}

void TReadConfD246Thread::ReadDriverList() {
  std::string answer;
  Command("AT$DRVLIST", -1, answer);
  const auto drivers = ParseDriverList(answer);
  CheckCapacity(drivers.size());
  config.DriverCount = static_cast<int>(drivers.size());
  // The vectors only grow, so slots past DriverCount keep values from an earlier read; go by
  // DriverCount. New size slots start at -1.
  if (config.Drivers.size() < drivers.size()) {
    config.Drivers.resize(drivers.size());
    config.DriverSizes.resize(drivers.size(), -1);
  }
  for (size_t i = 0; i < drivers.size(); ++i) {
    config.Drivers[i] = drivers[i].name;
    config.DriverSizes[i] = drivers[i].size;
  }
}

void TReadConfD246Thread::ReadAbonentList() {
  std::string answer;
  Command("AT$ABLIST", -1, answer);
  const auto keys = ParseAbonentKeys(answer);
  CheckCapacity(keys.size());
  // A quoted key may span lines; sent back behind "AT$ABONENT=" it would carry
  // its line ends onto the wire.
  for (const std::string& key : keys) {
    // Checked before AbonentCount is set, so a rejected list leaves AbonentCount and Abonents as
    // they were.
    if (HasControlCharacter(key)) throw WorkerError("AT$ABLIST (управляющий символ в ключе абонента)");
  }
  config.AbonentCount = static_cast<int>(keys.size());
  if (keys.empty()) return;
  // Each key below costs three commands, matching the steps added here: five keys raise the
  // maximum by 15.
  RaiseProgressMax(3 * static_cast<int>(keys.size()));
  if (config.Abonents.size() < keys.size()) config.Abonents.resize(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    TAbonent& entry = config.Abonents[i];
    entry.Key = keys[i];
    Command("AT$ABONENT=" + entry.Key, -1);
    Command("AT$ABLOAD", -1);
    Command("AT$ABVIEW", -1, answer);
    // An answer without "ABONENT:" leaves the slot's other fields as they were before.
    ParseAbonentView(answer, entry);
  }
}

void TReadConfD246Thread::SetProgress(int maximum, int position) {
  progressMax_ = maximum;
  progressPosition_ = position;
  ShowProgress(maximum, position);
}

void TReadConfD246Thread::RaiseProgressMax(int amount) {
  // Unlike SetProgress, this keeps the position, so the bar only widens.
  progressMax_ += amount;
  ShowProgress(progressMax_, progressPosition_);
}

void TReadConfD246Thread::HandBack(void (ConsolePanelSteps::*show)()) {
  Sync([this, show] {
    // Stored before the show step in the same closure, so the step runs against the new Config.
    panel.StoreConfig(config);
    (panel.*show)();
  });
}

}  // namespace tolva::d246
