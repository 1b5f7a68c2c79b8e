#include "cli/cli_context.h"

#include <iostream>
#include <map>

#include "core/link/model_codes.h"
#include "core/settings/presets.h"

namespace tolva::cli {

ConsoleShell::ConsoleShell() : shell_(loop_, *this) {
  // What the window does at start-up: the meter presets and the default profile.
  FillPresetTable();
  shell_.SetProfile(LoadDefaultProfile());
  DefaultProfile = shell_.Profile();
}

void ConsoleShell::ShowStatusLine(const std::string& text) {
  if (text.empty() || text == lastStatus_) return;
  lastStatus_ = text;
  std::cerr << text << std::endl;
}

void ConsoleShell::ShowProgressBar(int maximum, int position) {
  progressMax_ = maximum;
  progressPosition_ = std::min(position, maximum);
}

void ConsoleShell::StepProgressBar() {
  if (progressPosition_ < progressMax_) ++progressPosition_;
  std::cerr << "[" << progressPosition_ << "/" << progressMax_ << "]" << std::endl;
}

void ConsoleShell::QueueModelSwitch(int bannerCode) { switchRequested_ = bannerCode; }

int MenuCodeOfModel(const std::string& model) {
  static const std::map<std::string, int> codes = {
      {"enfora", menu::kEnfora},   {"g14", menu::kG14},         {"s54", menu::kS54},
      {"g27", menu::kG27},         {"g27x", menu::kG27X},       {"g27nano", menu::kG27Nano},
      {"h48", menu::kH48},         {"t75", menu::kT75},         {"assv030", menu::kAssv30},
      {"assv030fw", menu::kAssv030Firmware}, {"d246", menu::kPultD246},
  };
  const auto found = codes.find(model);
  return found == codes.end() ? -1 : found->second;
}

void AddCommonOptions(CLI::App& sub, CommonOptions& options) {
  sub.add_option("--port", options.port, "serial port name or device path (virtual:NAME for an in-process port)")
      ->required();
  sub.add_option("--model", options.model,
                 "enfora, g14, s54, g27, g27x, g27nano, h48, t75, assv030, assv030fw, d246")
      ->required()
      ->check(CLI::IsMember({"enfora", "g14", "s54", "g27", "g27x", "g27nano", "h48", "t75", "assv030",
                             "assv030fw", "d246"}));
}

bool RunOperation(ConsoleShell& console, const CommonOptions& options, const std::function<Worker*(Shell&)>& make) {
  Shell& shell = console.GetShell();
  shell.Link().SetPortName(options.port);
  shell.SetSelectedModel(MenuCodeOfModel(options.model));
  Worker* worker = make(shell);
  if (worker == nullptr) return false;
  bool ended = false;
  bool succeeded = false;
  worker->onDone = [&, worker] {
    succeeded = worker->Succeeded();
    ended = true;
  };
  worker->Start();
  // The operation ends by itself (every wait of a worker is bounded).
  while (!console.Loop().RunUntil([&] { return ended; }, 60 * 60 * 1000)) {
  }
  const PortError error = shell.Link().LastPortError();
  if (!succeeded && error.code != 0) std::cerr << error.text << " (" << error.code << ")" << std::endl;
  return succeeded;
}

}  // namespace tolva::cli
