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

#include "core/ops/shell.h"
#include "core/ops/event_loop.h"
#include "core/ops/worker.h"

namespace tolva::cli {

// The console stand-in for the main window.
class ConsoleShell : public ShellView {
 public:
  ConsoleShell();
  Shell& GetShell() { return shell_; }
  EventLoop& Loop() { return loop_; }

  void ShowStatusLine(const std::string& text) override;
  void ShowProgressBar(int maximum, int position) override;
  void StepProgressBar() override;
  void QueueModelSwitch(int bannerCode) override;
  void EndBannerWait() override {}

  // The last status line shown.
  const std::string& LastStatus() const { return lastStatus_; }
  int SwitchRequested() const { return switchRequested_; }

 private:
  EventLoop loop_;
  Shell shell_;
  std::string lastStatus_;
  int progressMax_ = 0;
  int progressPosition_ = 0;
  int switchRequested_ = -1;
};

// Options every operation takes.
struct CommonOptions {
  std::string port;
  std::string model;  // enfora, g14, s54, g27, g27x, g27nano, h48, t75, assv030, assv030fw, d246
};

// The menu code of a --model word, or -1.
std::optional<Model> ModelOfName(const std::string& model);

// Prepares the shell for the options (port name, selected model) and runs one
// worker to its end. Returns the worker's success (Worker::Succeeded at its end).
// Sets a worker up via make; make returns nullptr when the options are wrong.
bool RunOperation(ConsoleShell& console, const CommonOptions& options,
                  const std::function<Worker*(Shell&)>& make);

// Adds --port and --model (required) to a subcommand.
void AddCommonOptions(CLI::App& sub, CommonOptions& options);

}  // namespace tolva::cli
