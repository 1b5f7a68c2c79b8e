// tolva-cli wait: waits for the device's ready banner as every operation's
// opening does and prints the model code it announced.
#include <iostream>

#include "cli/cli_families.h"

namespace tolva::cli {

namespace {

class WaitForDevice : public Worker {
 public:
  explicit WaitForDevice(Shell& shell) : Worker(shell, Variant::Plain, "") {}

 protected:
  void Execute() override {
    if (StandardOpening()) MarkSucceeded();
  }
};

}  // namespace

void AddWaitCommand(CLI::App& app, ConsoleShell& console) {
  auto* sub = app.add_subcommand("wait", "wait for the ready banner and print the model code it gives");
  auto options = std::make_shared<CommonOptions>();
  AddCommonOptions(*sub, *options);
  sub->callback([&console, options] {
    const bool ok = RunOperation(console, *options, [](Shell& shell) { return new WaitForDevice(shell); });
    if (!ok) throw CLI::RuntimeError(1);
    std::cout << console.GetShell().Link().DetectedModel() << std::endl;
  });
}

}  // namespace tolva::cli
