#pragma once
// tolva-cli: the same operations as the program, without a display. Status
// lines (the program's own texts) and progress go to standard error; results
// to standard output. Each family adds its subcommands in cli/<family>_commands.cpp
// and one Add...Commands call in cli_main.cpp.

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/link/model_codes.h"
#include "core/ops/event_loop.h"
#include "core/ops/shell.h"
#include "core/ops/worker.h"
#include "cli/progress_line.h"

namespace tolva::cli {

// One port's share of a command run on several ports at once: its status and
// progress go to the run's view instead of standard error.
class PortRun {
 public:
  virtual ~PortRun() = default;
  virtual void Status(const std::string& text) = 0;
  virtual void Progress(int maximum, int position) = 0;
  virtual void Step() = 0;
  // The command only checks its input: it ends before any port is opened.
  virtual bool CheckOnly() const = 0;
  // Stopped (Ctrl+C): no further operation starts on this port.
  virtual bool Stopping() const = 0;
};

// Thrown instead of opening the port when the run only checks the input.
struct InputChecked {};

// The console stand-in for the main window.
class ConsoleShell : public ShellView {
 public:
  // run: the port's share of a run over several ports; nullptr: standard error.
  explicit ConsoleShell(PortRun* run = nullptr);
  PortRun* Run() const { return run_; }
  // The meter presets and the default network profile; every command but
  // wait needs them, and wait is cheaper to run without.
  void LoadTables();
  Shell& GetShell() { return shell_; }
  EventLoop& Loop() { return loop_; }

  void ShowStatusLine(const std::string& text) override;
  void ShowProgressBar(int maximum, int position) override;
  void StepProgressBar() override;
  void QueueModelSwitch(int bannerCode) override;
  void EndBannerWait() override {}

  // The last status line shown.
  const std::string& LastStatus() const { return lastStatus_; }
  // --quiet: nothing but errors on stderr.
  void SetQuiet() { progress_.SetMode(ProgressMode::Quiet); }
  bool Quiet() const { return progress_.Mode() == ProgressMode::Quiet; }
  // Ends the progress line before other text goes to stderr.
  void EndProgressLine() { progress_.EndLine(); }
  // The banner code of a queued automatic model switch (-1: none); taking it clears it.
  int TakeModelSwitch();

 private:
  PortRun* run_;
  EventLoop loop_;
  Shell shell_;
  std::string lastStatus_;
  ProgressView progress_;
  int switchRequested_ = -1;
  bool tablesLoaded_ = false;
};

// --model words, as a command lists those it serves.
using ModelWords = std::vector<std::string>;

// Options every operation takes.
struct CommonOptions {
  std::string port;
  // Read and write commands that run on several ports at once: every --port,
  // --all-ports, and --each (per-device values).
  std::vector<std::string> ports;
  bool allPorts = false;
  std::string each;
  std::string model;   // one of served
  ModelWords served;   // the models the command serves
  bool handsOver = false;    // a read: another family's banner hands over to that family's read
  bool showSecrets = false;  // what that read prints
  int bannerWaitSeconds = 0;  // --banner-wait; 0: the program's own wait (30 s)
};

// A family's read run after another family's read met its banner, as the
// window switches: on the banner already heard (no second banner wait); it
// prints that family's JSON. options: the port, and the model as --model word.
using HandoverRead = std::function<void(ConsoleShell&, const CommonOptions&)>;
void RegisterHandoverRead(Model model, HandoverRead read);

// The model of a --model word.
std::optional<Model> ModelOfName(const std::string& model);
// The --model word of a model.
std::string NameOfModel(Model model);

// Adds --port and --model (required; one of served) to a subcommand, and
// --banner-wait where a served device announces itself with a banner.
void AddCommonOptions(CLI::App& sub, CommonOptions& options, const ModelWords& served);

// --show-secrets (also spelled --show-password and --show-key): print
// passwords, PINs and keys instead of "****".
void AddShowSecrets(CLI::App& sub, bool& show);

// A family's read command that others hand over to: its --show-secrets, its
// callback readAndPrint, and the same read registered for models after
// another family's read heard their banner. Options has common and
// bannerHeard (-1: none heard before).
template <class Options>
void AddHandingOverRead(CLI::App& read, ConsoleShell& console, std::shared_ptr<Options> options,
                        std::initializer_list<Model> models, void (*readAndPrint)(ConsoleShell&, const Options&)) {
  AddShowSecrets(read, options->common.showSecrets);
  options->common.handsOver = true;
  read.callback([&console, options, readAndPrint] { readAndPrint(console, *options); });
  const ModelWords served = options->common.served;
  for (const Model model : models) {
    RegisterHandoverRead(model, [served, readAndPrint](ConsoleShell& shell, const CommonOptions& common) {
      Options handed;
      handed.common = common;
      handed.common.served = served;
      handed.bannerHeard = shell.GetShell().Link().DetectedModel();
      readAndPrint(shell, handed);
    });
  }
}

// A subcommand that runs operations, with its --port and --model.
struct OperationCommand {
  CLI::App* app;
  std::shared_ptr<CommonOptions> options;
};
OperationCommand AddOperationCommand(CLI::App& parent, const std::string& name, const std::string& description,
                                     const ModelWords& served);

using MakeWorker = std::function<Worker*(Shell&)>;

// Prepares the shell for the options (port name, selected model) and runs one
// worker, made by make, to its end; true when it succeeded. A read that meets
// another served model's banner switches to that model and runs once more
// without a banner wait, as the window's automatic switch does; when another
// family serves that model and the command hands over, that family's read
// runs and prints, and the command ends there (exit code 0). On failure the
// model that answered and the port's error are told on stderr.
bool RunOperation(ConsoleShell& console, const CommonOptions& options, const MakeWorker& make);

// RunOperation; a failure ends the command with exit code 1.
void RunOrFail(ConsoleShell& console, const CommonOptions& options, const MakeWorker& make);

// tolva-cli's exit codes: done; the operation failed (device, port, answer);
// bad command line or bad input file, nothing sent.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Told on stderr when a write finds every value as the device has it (exit code 0).
inline constexpr const char* kNothingToWrite = "Нет изменений: модем уже настроен так";

// Tells message on stderr and ends the command with exit code 1.
[[noreturn]] void Fail(const std::string& message);
// Tells message on stderr and ends the command with exit code 2: the command
// line or an input file is wrong, nothing has been sent.
[[noreturn]] void FailInput(const std::string& message);

}  // namespace tolva::cli
