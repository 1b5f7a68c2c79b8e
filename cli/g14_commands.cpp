// tolva-cli g14 read / write / signal: the G14 and Enfora 1318 modems.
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
#include "devices/g14/g14_parsing.h"
#include "devices/g14/g14_plain_panel.h"
#include "devices/g14/g14_script.h"
#include "devices/g14/read_conf_g14_thread.h"
#include "devices/g14/test_signal_g14_thread.h"
#include "devices/g14/write_conf_g14_thread.h"

namespace tolva::cli {

namespace {

// The line format as one object, as every family prints it.
Json FormatOfIndices(const TReadSettingsG14& r) {
  // A negative index means the read did not find that part, so -1 or an empty parity goes to
  // LineFormat instead of a list lookup.
  return LineFormat(r.SpeedIndex < 0 ? -1 : IndexToSpeed(r.SpeedIndex), r.DataBitsIndex < 0 ? -1 : IndexToBits(r.DataBitsIndex),
                    r.ParityIndex < 0 ? "" : IndexToParity(r.ParityIndex), r.StopBitsIndex < 0 ? -1 : IndexToStop(r.StopBitsIndex));
}

// PppAuth ("login,password") shows the password only when asked for.
Json ReadJson(const G14PanelState& state, bool showSecrets = false) {
  const TReadSettingsG14& r = state.ReadSettings;
  // The key set and order also serve as the form a --json file for write is checked against, built
  // there from an empty G14PanelState.
  return {{"State", state.ModemState},
          {"Imei", TextOrNull(state.Imei)},
          {"Port", FormatOfIndices(r)},
          {"Apn", TextOrNull(r.Apn)},
          {"Server1", TextOrNull(r.Server1)},
          {"Server2", TextOrNull(r.Server2)},
          {"TcpPort", NumberOrNull(r.TcpPort)},
          {"PppAuth", TextOrNull(showSecrets ? r.PppAuth : MaskPppAuth(r.PppAuth))}};
}

// The read every other command starts from, as the panel's buttons do. Before
// a write it also learns the flow control, which decides whether the write may be skipped.
void ReadModem(ConsoleShell& console, const CommonOptions& options, G14PlainPanel& panel, bool beforeWrite = false) {
  // RunOrFail gets a factory for the worker thread, which fills the panel's state; the callers
  // read panel.state once RunOrFail returns.
  RunOrFail(console, options, [&panel, beforeWrite](Shell& shell) {
    auto* read = new TReadConfG14Thread(shell, panel);
    read->AskFlowControl = beforeWrite;
    return read;
  });
}

}  // namespace

// The read compares with, and the write programs, the default network profile
// the console shell loaded at start.
void AddG14Commands(CLI::App& app, ConsoleShell& console) {
  auto* group = app.add_subcommand("g14", "the G14 and Enfora 1318 modems (--model g14 or enfora)");
  // Exactly one of read, write or signal must follow g14.
  group->require_subcommand(1);

  const auto read = AddOperationCommand(
      *group, "read", "find the line format, read the configuration, print it as JSON", kG14Models);
  // Held in a shared_ptr because the callback runs after AddG14Commands has returned, when its
  // locals would be gone.
  auto showSecrets = std::make_shared<bool>(false);
  AddShowSecrets(*read.app, *showSecrets);
  read.app->callback([&console, options = read.options, showSecrets] {
    G14PlainPanel panel;
    ReadModem(console, *options, panel);
    PrintJson(ReadJson(panel.state, *showSecrets));
  });

  const auto write = AddOperationCommand(
      *group, "write", "read the modem, then program it from the default profile for a meter or a line format",
      kG14Models);
  // Shared for the same reason: the write callback reads these after parsing, outside this
  // function's scope.
  auto meter = std::make_shared<std::string>();
  auto format = std::make_shared<std::string>();
  auto json = std::make_shared<std::string>();
  auto* meterOption =
      write.app->add_option("--meter", *meter, "meter preset: its number in the meter list or its name");
  auto* formatOption =
      write.app->add_option("--format", *format, "line format 9600,8,N,1 (the older 9600:8:1:N is taken too)");
  auto* jsonOption = write.app->add_option(
      "--json", *json, "a JSON file in the form g14 read prints: only its Port is written, from the default profile");
  // Each option excludes the other two, so CLI11 rejects any pair of them while parsing; the
  // callback only has to check that one was given.
  meterOption->excludes(formatOption)->excludes(jsonOption);
  formatOption->excludes(meterOption)->excludes(jsonOption);
  jsonOption->excludes(meterOption)->excludes(formatOption);
  write.app->callback([&console, options = write.options, meter, format, json] {
    if (meter->empty() && format->empty() && json->empty())
      throw CLI::ValidationError("write", "give --meter, --format or --json");
    // Everything given is checked before the port is opened.
    std::optional<G14PortChoice> choice;
    Json file;
    if (!json->empty()) {
      // A Port that is absent or null leaves choice empty here; it is filled from the modem's own
      // format after the read.
      file = LoadJsonInput(*json, ReadJson(G14PanelState{}));
      if (file.contains("Port") && !file["Port"].is_null()) {
        choice = G14ChoiceOfJson(file["Port"]);
        if (!choice || !G14PortChoiceWritable(*choice)) FailInput("--json: Port: модем не принимает этот формат линии");
      }
    } else {
      // Both parsers throw on bad or refused input, so choice always holds a value on this branch.
      choice = meter->empty() ? FormatOfText(*format, G14PortChoiceWritable) : FormatOfMeter(*meter, G14PortChoiceWritable);
    }
    G14PlainPanel panel;
    // Passing true makes the read also learn the flow control before the skip check below.
    ReadModem(console, *options, panel, true);
    const TReadSettingsG14& found = panel.state.ReadSettings;
    if (!json->empty()) {
      PairsFromJson(file, ReadJson(panel.state), {"Port"});  // tells what is not written
      // With no Port in the file, the write keeps the format the modem already has, so only the
      // default profile can change anything.
      if (!choice) choice = G14PortChoice{found.SpeedIndex, found.DataBitsIndex, found.ParityIndex, found.StopBitsIndex};
    }
    // When neither the format nor the default profile would change the modem, the current read is
    // printed and no write thread runs.
    if (G14WriteChangesNothing(panel.state, console.GetShell().Profile(), *choice)) {
      std::cerr << kNothingToWrite << std::endl;
      PrintJson(ReadJson(panel.state));
      return;
    }
    // A modem in the factory state gets a message asking the user to restart the device.
    if (panel.state.ModemState == g14state::kFactory) std::cerr << "Перезагрузите устройство!" << std::endl;
    // The write thread gets the read's state and settings along with the chosen format.
    G14WriteInput input;
    input.Choice = *choice;
    input.ModemState = panel.state.ModemState;
    input.ReadSettings = found;
    RunOrFail(console, *options, [&panel, &input](Shell& shell) {
      return new TWriteConfG14Thread(shell, panel, input);
    });
    // What the modem holds now, as scripts of earlier releases read it.
    PrintJson(ReadJson(panel.state));
  });

  const auto signal =
      AddOperationCommand(*group, "signal", "test the signal; print each cycle as one JSON line", kG14Models);
  // Defaults to one cycle; CLI::PositiveNumber rejects zero and negative counts.
  auto cycles = std::make_shared<int>(1);
  auto signalFormat = std::make_shared<std::string>();
  signal.app->add_option("--cycles", *cycles, "number of cycles")->check(CLI::PositiveNumber);
  signal.app->add_option("--format", *signalFormat, "the modem's line format; found by a read when not given");
  signal.app->callback([&console, options = signal.options, cycles, signalFormat] {
    G14PlainPanel panel;
    G14PortChoice choice;
    if (signalFormat->empty()) {
      ReadModem(console, *options, panel);
      const TReadSettingsG14& r = panel.state.ReadSettings;
      // Without --format, the signal test uses the line format the read just found.
      choice = {r.SpeedIndex, r.DataBitsIndex, r.ParityIndex, r.StopBitsIndex};
    } else {
      choice = FormatOfText(*signalFormat, G14PortChoiceWritable);
    }
    // Set inside the factory so the signal callback can stop the thread once enough cycles have
    // printed; while it is still null a cycle is only printed.
    Worker* running = nullptr;
    int seen = 0;
    panel.onSignal = [&](const TTestSignalData& data) {
      // Each cycle is numbered from 1 and printed as one JSON line (indent -1).
      PrintJson(SignalJson(++seen, data, true), -1);
      if (seen >= *cycles && running != nullptr) running->Terminate();
    };
    RunOrFail(console, *options, [&](Shell& shell) {
      running = new TTestSignalG14Thread(shell, panel, choice);
      return running;
    });
    // If the thread ended before --cycles results arrived, the command exits with status 1.
    if (seen < *cycles) throw CLI::RuntimeError(1);
  });
}

}  // namespace tolva::cli
