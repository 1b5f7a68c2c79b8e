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
  // A banner that names another model than the one asked for is refused; one
  // that names none (a device of another maker) is taken.
  ModelCheck CheckModel(int detected) override {
    Model announced{};
    if (ModelOfBanner(detected, announced) && announced != shell.SelectedModel()) return ModelCheck::WrongDevice;
    return ModelCheck::Accept;
  }
};

}  // namespace

void AddWaitCommand(CLI::App& app, ConsoleShell& console) {
  const auto wait = AddOperationCommand(app, "wait", "wait for the ready banner and print the model code it gives",
                                        kEveryModel);
  wait.app->callback([&console, options = wait.options] {
    RunOrFail(console, *options, [](Shell& shell) { return new WaitForDevice(shell); });
    std::cout << console.GetShell().Link().DetectedModel() << std::endl;
  });
}

}  // namespace tolva::cli
