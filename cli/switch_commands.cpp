// tolva-cli s54 read / s54 write: the S52/S54 switch's four port settings.
#include <array>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/bench_run.h"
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

const std::set<std::string> kWritable = {"Port1", "Port2", "Port3", "Port4"};

// "PORT:SPEED:DATABITS:STOPBITS:PARITY" of a PortN pair ("SPEED,DATABITS,PARITY,STOPBITS") from a
// JSON file or a CSV row; from says which.
std::string SettingText(const std::string& from, const std::string& key, const std::string& value) {
  if (kWritable.count(key) == 0) FailInput(from + ": " + key + ": ожидается Port1..Port4");
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(value.substr(start, comma - start));
  parts.push_back(value.substr(start));
  if (parts.size() != 4) FailInput(from + ": " + key + ": ожидается формат линии");
  return key.substr(4) + ":" + parts[0] + ":" + parts[1] + ":" + parts[3] + ":" + parts[2];
}

// A setting as given: PORT:SPEED:DATABITS:STOPBITS:PARITY, or PortN=SPEED,DATABITS,PARITY,STOPBITS (a CSV row's cell).
std::string GivenSetting(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return text;
  return SettingText("--each", text.substr(0, equals), text.substr(equals + 1));
}

// Whether texts already set the port of text ("3:..." and "3:...").
bool PortGiven(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& other : texts) {
    if (other.substr(0, other.find(':')) == text.substr(0, text.find(':'))) return true;
  }
  return false;
}

constexpr const char* kOldLinesUnknown = "Настройки портов не прочитаны: старые значения в журнал не попадут";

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
  auto json = std::make_shared<std::string>();
  write.app->add_option("settings", *settings, "PORT:SPEED:DATABITS:STOPBITS:PARITY, e.g. 3:9600:8:1:N");
  write.app->add_option("--json", *json,
                        "a JSON file in the form s54 read prints: the switch is read and only the ports that differ are set");
  write.app->callback([&console, options = write.options, settings, json] {
    if (settings->empty() && json->empty() && !RunsWithEach(console))
      FailInput("s54 write: give PORT:SPEED:DATABITS:STOPBITS:PARITY or --json");
    std::vector<std::string> given;
    for (const std::string& text : *settings) given.push_back(GivenSetting(text));
    ChoicesFrom(given);  // refused before the port is opened
    const Json file = json->empty() ? Json() : LoadJsonInput(*json, ConsoleSwitchPorts{}.ToJson());
    // The switch is read first, as the window's write follows its read: a file
    // is compared with what it holds, and the journal shows each port's old line.
    ConsoleSwitchPorts read;
    if (!RunOperation(console, *options, [&read](Shell& shell) { return new s54::TReadConfS54Thread(shell, read, 0); })) {
      if (!json->empty() || console.GetShell().Link().LastPortError().code != 0) throw CLI::RuntimeError(kExitFailed);
      // A switch that reports a port badly can still take the port it is given.
      Err() << kOldLinesUnknown << std::endl;
      read.ports.fill(s54::SwitchPortSettings{});
    }
    // A port of the --each row wins over the command line, which wins over the file.
    std::vector<std::string> texts;
    for (const std::string& pair : EachRowPairs(console, read.ToJson())) texts.push_back(GivenSetting(pair));
    for (const std::string& text : given) {
      if (!PortGiven(texts, text)) texts.push_back(text);
    }
    if (!json->empty()) {
      for (const auto& [key, value] : PairsFromJson(file, read.ToJson(), kWritable)) {
        const std::string text = SettingText("--json", key, value);
        if (!PortGiven(texts, text)) texts.push_back(text);
      }
    }
    if (texts.empty()) {
      Err() << kNothingToWrite << std::endl;
      return;
    }
    s54::PortChoices choices;
    try {
      choices = ChoicesFrom(texts);
    } catch (const CLI::ValidationError& error) {
      FailInput(std::string("--json: ") + error.what());
    }
    for (int port = 1; port <= 4; ++port) choices[port - 1].current = read.ports[port - 1];
    ConsoleSwitchPorts ports;
    RunOrFail(console, *options, [&ports, &choices](Shell& shell) {
      return new s54::TWriteConfS54Thread(shell, ports, choices);
    });
  });
}

}  // namespace tolva::cli
