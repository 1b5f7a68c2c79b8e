// tolva-cli s54 read / s54 write: the S52/S54 switch's four port settings.
#include <array>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/json_form.h"
#include "devices/switch/switch_operations.h"
#include "devices/switch/switch_port_text.h"

namespace tolva::cli {

namespace {

// The panel's part for a console: keeps what the operation stores.
class ConsoleSwitchPorts : public s54::SwitchPanelSteps {
 public:
  void SetPortSettings(int port, const s54::SwitchPortSettings& settings) override {
    if (port >= 1 && port <= 4) ports[port - 1] = settings;
  }
  void ApplyPortSettings() override {}
  void EndOperation() override {}

  // Port1..Port4, each a line format.
  Json ToJson() const {
    Json j;
    j["Model"] = "s54";
    for (int port = 1; port <= 4; ++port) {
      const s54::SwitchPortSettings& s = ports[port - 1];
      j["Port" + std::to_string(port)] = LineFormat(s54::SpeedOfIndex(s.speed), s54::DataBitsOfIndex(s.dataBits),
                                                   s54::ParityOfIndex(s.parity), s54::StopBitsOfIndex(s.stopBits));
    }
    return j;
  }

  std::array<s54::SwitchPortSettings, 4> ports{};
};

s54::PortChoices ChoicesFrom(const std::vector<std::string>& texts) {
  s54::PortChoices choices{};
  std::set<int> seen;
  for (const std::string& text : texts) {
    std::string error;
    const auto setting = s54::ParsePortSetting(text, error);
    if (!setting) throw CLI::ValidationError("port setting", error);
    if (!seen.insert(setting->port).second)
      throw CLI::ValidationError("port setting", "port " + std::to_string(setting->port) + " given twice");
    s54::PortChoice& choice = choices[setting->port - 1];
    choice.selected = setting->settings;
    choice.changed = true;
  }
  return choices;
}

}  // namespace

void AddSwitchCommands(CLI::App& app, ConsoleShell& console) {
  auto* group = app.add_subcommand("s54", "the S52/S54 switch's four serial ports");
  group->require_subcommand(1);

  const auto read =
      AddOperationCommand(*group, "read", "read the four port settings and print them as JSON", kSwitchModels);
  read.app->callback([&console, options = read.options] {
    ConsoleSwitchPorts ports;
    RunOrFail(console, *options, [&ports](Shell& shell) {
      return new s54::TReadConfS54Thread(shell, ports, 0);  // no meter lists here
    });
    PrintJson(ports.ToJson());
  });

  const auto write =
      AddOperationCommand(*group, "write", "set the given ports; the others are not sent", kSwitchModels);
  auto settings = std::make_shared<std::vector<std::string>>();
  write.app->add_option("settings", *settings, "PORT:SPEED:DATABITS:STOPBITS:PARITY, e.g. 3:9600:8:1:N")
      ->required();
  write.app->callback([&console, options = write.options, settings] {
    const s54::PortChoices choices = ChoicesFrom(*settings);
    ConsoleSwitchPorts ports;
    RunOrFail(console, *options, [&ports, &choices](Shell& shell) {
      return new s54::TWriteConfS54Thread(shell, ports, choices);
    });
  });
}

}  // namespace tolva::cli
