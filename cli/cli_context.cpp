/*
 * Runs one device operation from the command line. ConsoleShell takes the window's place: it sends
 * status and progress lines to standard error, or to a PortRun when it serves one port of a
 * many-port run. RunOperation sets the port and model on the shell and makes a worker. RunToEnd
 * pumps the event loop until that worker's end notification has run. RunOperation then acts on any
 * model switch the worker queued: it runs the worker again for the model that answered, or it runs
 * another family's read from the handover map. That map is process-wide and every access takes
 * handoverMutex.
 */
#include "cli/cli_context.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <mutex>
#include <utility>

#include "cli/bench_run.h"
#include "cli/device_text.h"
#include "core/settings/startup_tables.h"

namespace tolva::cli {

namespace {

constexpr const char* kAnsweredBy = "Ответило устройство: ";

// Two-way table of --model words. ModelOfName and NameOfModel search it in order, and the array
// size 11 equals its entry count.
constexpr std::array<std::pair<const char*, Model>, 11> kModelWords = {{
    {"enfora", Model::Enfora1318},
    {"g14", Model::G14},
    {"s54", Model::S54},
    {"g27", Model::G27},
    {"g27x", Model::G27X},
    {"g27nano", Model::G27Nano},
    {"h48", Model::H48},
    {"t75", Model::T75},
    {"assv030", Model::Assv030},
    {"assv030fw", Model::Assv030Firmware},
    {"d246", Model::D246},
}};

// Each port of a run over several ports builds its own command tree, and so registers these again.
std::mutex handoverMutex;

// Function-local static, built on first use; both callers hold handoverMutex while touching it.
std::map<Model, HandoverRead>& HandoverReads() {
  static std::map<Model, HandoverRead> reads;
  return reads;
}

// The read is returned by value, so the caller runs it after the lock has been released.
std::optional<HandoverRead> HandoverReadOf(Model model) {
  std::lock_guard lock(handoverMutex);
  const auto found = HandoverReads().find(model);
  if (found == HandoverReads().end()) return std::nullopt;
  return found->second;
}

// served holds --model words, so the model is first turned into its word; for example, g27nano is
// served by a G27 command but not by a G14 one.
bool Serves(const CommonOptions& options, Model model) {
  return std::find(options.served.begin(), options.served.end(), NameOfModel(model)) != options.served.end();
}

// Starts the worker and runs the loop until its end notification has run.
bool RunToEnd(ConsoleShell& console, Worker* worker) {
  // A null worker counts as a failure, and the loop is never run.
  if (worker == nullptr) return false;
  bool ended = false;
  bool succeeded = false;
  // The callback writes the locals above, and the loop below does not return until ended is set,
  // so they outlive its run.
  worker->onDone = [&, worker] {
    succeeded = worker->Succeeded();
    ended = true;
  };
  worker->Start();
  // The end notification is posted, which wakes the loop; every wait of a worker is bounded.
  while (!console.Loop().RunUntil([&] { return ended; }, 60 * 60 * 1000)) {
  }
  // The unfinished progress line is closed before any error text follows it on standard error.
  console.EndProgressLine();
  // Quiet shows no status lines; the one that told why the operation failed is an error.
  if (!succeeded && console.Quiet() && !console.LastStatus().empty())
    Err() << PrintableText(console.LastStatus()) << std::endl;
  return succeeded;
}

}  // namespace

// loop_ is declared before shell_, so it exists when shell_ is handed it. A port of a many-port
// run keeps its own stderr view quiet, because its lines go to run_.
ConsoleShell::ConsoleShell(PortRun* run)
    : run_(run), shell_(loop_, *this), progress_(run != nullptr ? ProgressMode::Quiet : ModeOfStandardError()) {
  // A port's share of a many-port run always reads or writes a device.
  if (run_ != nullptr) LoadTables();
}

// Idempotent: both the constructor and main's parse-complete callback may call it, and the tables
// load only once.
void ConsoleShell::LoadTables() {
  if (tablesLoaded_) return;
  tablesLoaded_ = true;
  shell_.SetProfile(LoadStartupTables());
}

// The same text twice in a row is shown once. lastStatus_ feeds RunToEnd's error line in quiet
// mode.
void ConsoleShell::ShowStatusLine(const std::string& text) {
  if (text.empty() || text == lastStatus_) return;
  lastStatus_ = text;
  if (run_ != nullptr) run_->Status(text);
  progress_.Status(text);
}

void ConsoleShell::ShowProgressBar(int maximum, int position) {
  if (run_ != nullptr) run_->Progress(maximum, position);
  progress_.Bar(maximum, position);
}

void ConsoleShell::StepProgressBar() {
  if (run_ != nullptr) run_->Step();
  progress_.Step();
}

// Only the latest banner code is kept; a second queued switch replaces the first.
void ConsoleShell::QueueModelSwitch(int bannerCode) { switchRequested_ = bannerCode; }

// Returns the code and resets it to -1, so each queued switch is acted on at most once.
int ConsoleShell::TakeModelSwitch() { return std::exchange(switchRequested_, -1); }

std::optional<Model> ModelOfName(const std::string& model) {
  for (const auto& [word, value] : kModelWords) {
    if (model == word) return value;
  }
  return std::nullopt;
}

std::string NameOfModel(Model model) {
  for (const auto& [word, value] : kModelWords) {
    if (model == value) return word;
  }
  return "?";
}

// Many-port commands get the repeatable --port from AddManyPortOptions instead of the single
// required one. --banner-wait is added when at least one served word is neither s54 nor d246:
// kD246Models gets none, while kEveryModel gets it.
void AddCommonOptions(CLI::App& sub, CommonOptions& options, const ModelWords& served) {
  options.served = served;
  if (RunsOnManyPorts(sub)) {
    AddManyPortOptions(sub, options);
  } else {
    sub.add_option("--port", options.port, "serial port name or device path (virtual:NAME for an in-process port)")
        ->required();
  }
  sub.add_option("--model", options.model, "the device model")->required()->check(CLI::IsMember(served));
  // The switch and the console never send a banner: the option would do nothing there.
  const bool announces = std::any_of(served.begin(), served.end(), [](const std::string& word) {
    return word != NameOfModel(Model::S54) && word != NameOfModel(Model::D246);
  });
  if (announces) {
    sub.add_option("--banner-wait", options.bannerWaitSeconds,
                   "seconds to wait for the device's ready banner before giving up (default 30)")
        ->check(CLI::Range(1, kBannerWaitMaxSeconds));
  }
}

// A later registration for the same model replaces the earlier one.
void RegisterHandoverRead(Model model, HandoverRead read) {
  std::lock_guard lock(handoverMutex);
  HandoverReads()[model] = std::move(read);
}

void AddShowSecrets(CLI::App& sub, bool& show) {
  sub.add_flag("--show-secrets,--show-password,--show-key", show, "print passwords, PINs and keys instead of ****");
}

OperationCommand AddOperationCommand(CLI::App& parent, const std::string& name, const std::string& description,
                                     const ModelWords& served) {
  OperationCommand command{parent.add_subcommand(name, description), std::make_shared<CommonOptions>()};
  AddCommonOptions(*command.app, *command.options, served);
  return command;
}

bool RunOperation(ConsoleShell& console, const CommonOptions& options, const MakeWorker& make) {
  if (PortRun* run = console.Run()) {
    // Parsing and the option checks have already passed; throwing here stops before the port is
    // opened.
    if (run->CheckOnly()) throw InputChecked{};
    if (run->Stopping()) return false;
  }
  Shell& shell = console.GetShell();
  shell.Link().SetPortName(options.port);
  // --model has been checked against served, so the Enfora fallback only covers a word missing
  // from kModelWords.
  shell.SetSelectedModel(ModelOfName(options.model).value_or(Model::Enfora1318));
  // Drops a switch code left over from an earlier operation on this shell.
  console.TakeModelSwitch();
  Worker* worker = make(shell);
  // 0 means --banner-wait was not given, so the worker keeps the program's own attempt count.
  if (worker != nullptr && options.bannerWaitSeconds > 0)
    worker->bannerAttempts = BannerAttemptsFor(options.bannerWaitSeconds);
  bool succeeded = RunToEnd(console, worker);

  const int switchBanner = console.TakeModelSwitch();
  Model target{};
  if (switchBanner >= 0 && SwitchTargetOfBanner(switchBanner, target)) {
    Err() << kAnsweredBy << NameOfModel(target) << std::endl;
    if (!Serves(options, target)) {
      const std::optional<HandoverRead> handover = HandoverReadOf(target);
      // A command that does not hand over, or a model that no family registered, is a failure
      // here.
      if (!options.handsOver || !handover) return false;
      // The copy keeps the port but names only the answering model, so that family's read serves
      // just that word.
      CommonOptions other = options;
      other.model = NameOfModel(target);
      other.served = {other.model};
      (*handover)(console, other);
      // Ends the command with exit code 0 through main's RuntimeError handler; the first command's
      // own printing never runs.
      throw CLI::RuntimeError(kExitDone);  // that family's JSON is the command's output
    }
    // The window's automatic switch: that model, read again without a second banner wait.
    shell.SetSelectedModel(target);
    Worker* again = make(shell);
    if (again != nullptr) again->SkipHandshake = true;
    // The result of the second run replaces the first; a null worker gives false.
    succeeded = RunToEnd(console, again);
  } else if (!succeeded) {
    Model answered{};
    // The G14 boots with the Enfora's banner: that names no other device.
    const bool g14Boot = shell.SelectedModel() == Model::G14 && answered == Model::Enfora1318;
    // The answering model is told only when its banner decodes and it differs from the selected
    // model.
    if (ModelOfBanner(shell.Link().DetectedModel(), answered) && answered != shell.SelectedModel() && !g14Boot)
      Err() << kAnsweredBy << NameOfModel(answered) << std::endl;
  }
  const PortError error = shell.Link().LastPortError();
  // The port error is told only on failure, and only when its code is nonzero.
  if (!succeeded && error.code != 0)
    Err() << PrintableText(error.text) << " (" << error.code << ")" << std::endl;
  return succeeded;
}

void RunOrFail(ConsoleShell& console, const CommonOptions& options, const MakeWorker& make) {
  // main returns the RuntimeError's exit code, here 1.
  if (!RunOperation(console, options, make)) throw CLI::RuntimeError(kExitFailed);
}

void Fail(const std::string& message) {
  Err() << PrintableText(message) << std::endl;
  // Exit code 1: the device, the port or the answer failed.
  throw CLI::RuntimeError(kExitFailed);
}

void FailInput(const std::string& message) {
  Err() << PrintableText(message) << std::endl;
  // Exit code 2, the same code main gives CLI11's own parse errors.
  throw CLI::RuntimeError(kExitUsage);
}

}  // namespace tolva::cli
