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

std::optional<Model> ModelOfName(const std::string& model) {
  static const std::map<std::string, Model> codes = {
      {"enfora", Model::Enfora1318},   {"g14", Model::G14},         {"s54", Model::S54},
      {"g27", Model::G27},         {"g27x", Model::G27X},       {"g27nano", Model::G27Nano},
      {"h48", Model::H48},         {"t75", Model::T75},         {"assv030", Model::Assv030},
      {"assv030fw", Model::Assv030Firmware}, {"d246", Model::D246},
  };
  const auto found = codes.find(model);
  if (found == codes.end()) return std::nullopt;
  return found->second;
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
  shell.SetSelectedModel(ModelOfName(options.model).value_or(Model::Enfora1318));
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
