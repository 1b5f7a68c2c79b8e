// tolva-cli assv030fw read / write / signal: the Vzljot ASSV030 adapter
// running its own firmware, with the operations of the G14 panel.
#include <iostream>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/g14_port_json.h"
#include "cli/json_form.h"
#include "cli/signal_json.h"
#include "core/link/answer_text.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/g14/assv30fw_plain_panel.h"
#include "devices/g14/assv30fw_text.h"
#include "devices/g14/read_conf_assv30fw_thread.h"
#include "devices/g14/test_signal_assv30fw_thread.h"
#include "devices/g14/write_conf_assv30fw_thread.h"

namespace tolva::cli {

namespace {

// The record as the read left it; a list value the adapter reported outside
// the lists is null. The password is printed only when asked for.
Json ReadJson(const Assv30FwPlainPanel& panel, bool showPassword) {
  const TReadSettingsG14& r = panel.state.ReadSettings;
  return {{"State", panel.state.ModemState},
          {"Imei", TextOrNull(panel.state.Imei)},
          {"Port", LineFormat(r.SpeedIndex < 0 ? -1 : IndexToSpeed(r.SpeedIndex),
                              r.DataBitsIndex < 0 ? -1 : IndexToBits(r.DataBitsIndex),
                              r.ParityIndex < 0 ? "" : IndexToParity(r.ParityIndex),
                              r.StopBitsIndex < 0 ? -1 : IndexToStop(r.StopBitsIndex))},
          {"Apn", TextOrNull(r.Apn)},
          {"Server1", TextOrNull(r.Server1)},
          {"Server2", TextOrNull(r.Server2)},
          {"TcpPort", NumberOrNull(r.TcpPort)},
          {"Login", TextOrNull(r.Login)},
          {"Password", Secret(r.Password, showPassword)}};
}

// Input refused before anything is sent: exit code 2.
CLI::ParseError BadInput(const std::string& option, const std::string& message) {
  return CLI::ParseError(option + ": " + message, 2);
}

void TellWarnings(const Assv30FwPlainPanel& panel) {
  for (const std::string& warning : panel.warnings) std::cerr << warning << std::endl;
}

}  // namespace

void AddAssv030FwCommands(CLI::App& app, ConsoleShell& console) {
  auto* group = app.add_subcommand("assv030fw", "the Vzljot ASSV030 adapter in firmware mode (--model assv030fw)");
  group->require_subcommand(1);

  const auto read = AddOperationCommand(
      *group, "read", "wait up to a minute for the restarted adapter, read its settings, print them as JSON",
      kAssv030FwModels);
  auto showPassword = std::make_shared<bool>(false);
  AddShowSecrets(*read.app, *showPassword);
  read.app->callback([&console, options = read.options, showPassword] {
    Assv30FwPlainPanel panel;
    std::cerr << kAssv30FwWaitMessage << std::endl;
    const bool done = RunOperation(console, *options, [&panel](Shell& shell) {
      return new TReadConfAssv30FwThread(shell, panel, panel);
    });
    TellWarnings(panel);
    if (!done) throw CLI::RuntimeError(1);
    PrintJson(ReadJson(panel, *showPassword));
  });

  const auto write = AddOperationCommand(
      *group, "write", "set the adapter's serial port to a meter's or a given line format", kAssv030FwModels);
  auto meter = std::make_shared<std::string>();
  auto format = std::make_shared<std::string>();
  auto json = std::make_shared<std::string>();
  auto* meterOption =
      write.app->add_option("--meter", *meter, "meter preset: its number in the meter list or its name");
  auto* formatOption =
      write.app->add_option("--format", *format, "line format 9600,8,N,1 (the older 9600:8:1:N is taken too)");
  auto* jsonOption = write.app->add_option(
      "--json", *json, "a JSON file in the form assv030fw read prints: only its Port is written (it must be given)");
  meterOption->excludes(formatOption)->excludes(jsonOption);
  formatOption->excludes(meterOption)->excludes(jsonOption);
  jsonOption->excludes(meterOption)->excludes(formatOption);
  write.app->callback([&console, options = write.options, meter, format, json] {
    if (meter->empty() && format->empty() && json->empty()) throw BadInput("write", "give --meter, --format or --json");
    Assv30FwWriteInput input;
    // Without a read the adapter's line before the write is not known: the
    // journal leaves it empty rather than show the record's zeros as 300,7,N,1.
    input.ReadSettings.SpeedIndex = input.ReadSettings.DataBitsIndex = -1;
    input.ReadSettings.ParityIndex = input.ReadSettings.StopBitsIndex = -1;
    if (!json->empty()) {
      // The write does not read the adapter first (a read needs its one-minute
      // restart), so the file's Port is written as it stands.
      const Json file = LoadJsonInput(*json, ReadJson(Assv30FwPlainPanel{}, false));
      const std::optional<G14PortChoice> choice =
          file.contains("Port") ? G14ChoiceOfJson(file["Port"]) : std::nullopt;
      if (!choice || !Assv30FwPortChoiceValid(*choice))
        FailInput("--json: Port: нужен формат линии, который принимает адаптер");
      input.Choice = *choice;
      // The read's "Imei" names the firmware; the write journals it only for that adapter.
      if (file.contains("Imei") && file["Imei"].is_string())
        SplitAssv30FwIdentity(file["Imei"].get<std::string>(), input.FirmwareSerial, input.Firmware);
      PairsFromJson(file, Json::object(), {"Port"});  // tells what is not written
    } else {
      input.Choice = meter->empty() ? FormatOfText(*format, Assv30FwPortChoiceValid) : FormatOfMeter(*meter, Assv30FwPortChoiceValid);
    }
    Assv30FwPlainPanel panel;
    RunOrFail(console, *options, [&panel, &input](Shell& shell) {
      return new TWriteConfAssv30FwThread(shell, panel, panel, input);
    });
    TellWarnings(panel);
    // What the adapter holds now, as scripts of earlier releases read it.
    PrintJson(ReadJson(panel, false));
  });

  const auto signal =
      AddOperationCommand(*group, "signal", "test the signal; print each cycle as one JSON line", kAssv030FwModels);
  auto cycles = std::make_shared<int>(1);
  signal.app->add_option("--cycles", *cycles, "number of cycles")->check(CLI::PositiveNumber);
  signal.app->callback([&console, options = signal.options, cycles] {
    Assv30FwPlainPanel panel;
    Worker* running = nullptr;
    int seen = 0;
    panel.onSignal = [&](const TTestSignalData& data) {
      PrintJson(SignalJson(++seen, data, false), -1);
      if (seen >= *cycles && running != nullptr) running->Terminate();
    };
    RunOrFail(console, *options, [&](Shell& shell) {
      running = new TTestSignalAssv30FwThread(shell, panel, panel);
      return running;
    });
    if (seen < *cycles) throw CLI::RuntimeError(1);
  });
}

}  // namespace tolva::cli
