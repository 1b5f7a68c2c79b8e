// tolva-cli g27 read|write: the G27, G27Nano and H48 settings without the panel.
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>

#include "cli/bench_run.h"
#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/json_form.h"
#include "cli/modem_commands.h"
#include "cli/pair_input.h"
#include "core/link/model_codes.h"
#include "devices/g27/edits_g27.h"
#include "devices/g27/fields_g27.h"
#include "devices/g27/read_g27.h"
#include "devices/g27/settings_file_g27.h"
#include "devices/g27/write_g27.h"

namespace tolva::cli {

namespace {

using namespace g27;

// The panel steps of a console: only the read's result is kept.
class ConsoleG27Panel : public G27PanelSteps {
 public:
  // Every step the console does not show does nothing; only TakeReadResult keeps data.
  void ClearPortControls() override {}
  void BeginOperation() override {}
  void EndOperation() override {}
  void DisableWrite() override {}
  void SetCurrentSettings(const TSettingsG27&) override {}
  void LockPortLists(int) override {}
  void UnlockPortLists(int) override {}
  void ShowPortSettings(int) override {}
  // record and firmwareState are what ReadAndPrint prints and what WriteModem edits and passes to
  // the write thread.
  void TakeReadResult(const TSettingsG27& settings, int firmware) override {
    record = settings;
    firmwareState = firmware;
  }
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}
  void ClearChangeMarks() override {}

  TSettingsG27 record;
  int firmwareState = 0;
};

// The PPP password is printed only when asked for.
Json ToJson(const TSettingsG27& s, Model model, int bannerCode, int firmwareState, bool showPassword) {
  // Called with an empty record as well, as the form a --json file is checked against.
  Json j;
  j["Model"] = NameOfModel(model);  // the model read, also after an automatic switch
  j["Imei"] = TextOrNull(s.Imei);
  j["Version"] = TextOrNull(s.Version);
  j["BannerCode"] = bannerCode;
  j["FirmwareState"] = firmwareState;
  j["Device1"] = IntOrNull(s.Device1);
  j["Profile1"] = IntOrNull(s.Profile1);
  j["Port1"] = LineFormat(s.Speed1, s.DataBits1, s.Parity1, s.StopBits1);
  j["Interval1"] = IntOrNull(s.Interval1);
  j["TimeOut1"] = IntOrNull(s.TimeOut1);
  j["Device2"] = IntOrNull(s.Device2);
  j["Profile2"] = IntOrNull(s.Profile2);
  j["Port2"] = LineFormat(s.Speed2, s.DataBits2, s.Parity2, s.StopBits2);
  j["Interval2"] = IntOrNull(s.Interval2);
  j["TimeOut2"] = IntOrNull(s.TimeOut2);
  j["Apn"] = TextOrNull(s.Apn);
  j["Server"] = TextOrNull(s.Server);
  j["KeepAlive"] = NumberOrNull(s.KeepAlive);
  j["Login"] = TextOrNull(s.Login);
  j["Password"] = Secret(s.Password, showPassword);
  j["CTimeout"] = NumberOrNull(s.CTimeout);
  j["TcpPort"] = NumberOrNull(s.TcpPort);
  j["DevMode"] = NumberOrNull(s.DevMode);  // the mode list's position, 0..3
  j["WPwrUp"] = NumberOrNull(s.WPwrUp);
  j["InitTime"] = NumberOrNull(s.InitTime);
  j["PwrDnTime"] = NumberOrNull(s.PwrDnTime);
  j["SmsPin"] = TextOrNull(s.SmsPin);  // ENABLED or DISABLED: the modem never tells the PIN
  j["SimPin"] = TextOrNull(s.SimPin);
  j["ActPort"] = NumberOrNull(s.ActPort);
  j["Monitor"] = NumberOrNull(s.Monitor);
  return j;
}

// The keys a write takes; the others in a JSON file are the device's own.
const std::set<std::string> kWritable = {"Apn",     "Server",  "KeepAlive", "Login",    "Password", "CTimeout",
                                         "TcpPort", "DevMode", "WPwrUp",    "InitTime", "PwrDnTime", "ActPort",
                                         "Monitor", "SimPin",  "SmsPin",    "Profile1", "Profile2", "Port1", "Port2"};

using G27Options = ModemOptions;

void ReadModem(ConsoleShell& console, const G27Options& options, ConsoleG27Panel& panel) {
  // ReadModemOnce gets the read-thread factory and a function that gives the banner code when no
  // banner was waited for.
  ReadModemOnce(
      console, options,
      [&panel](Shell& shell, const ModemReadOptions& read) { return new TReadConfG27newThread(shell, panel, read); },
      // Without a banner wait the banner code comes from the model chosen.
      [&options](Shell& shell) {
        const Model m = shell.SelectedModel();
        // A heard banner (bannerHeard >= 0) wins; otherwise G27 and H48 map to their own codes and
        // every other model, G27Nano included, to kG27Nano.
        return options.bannerHeard >= 0 ? options.bannerHeard
               : m == Model::G27        ? banner::kG27
               : m == Model::H48        ? banner::kH48
                                        : banner::kG27Nano;
      });
}

void ReadAndPrint(ConsoleShell& console, const G27Options& options) {
  ConsoleG27Panel panel;
  ReadModem(console, options, panel);
  Shell& shell = console.GetShell();
  // The banner code printed is the one the link detected during the read.
  PrintJson(ToJson(panel.record, shell.SelectedModel(), shell.Link().DetectedModel(), panel.firmwareState,
                   options.common.showSecrets));
}

void WriteModem(ConsoleShell& console, const G27Options& options) {
  // Everything that can be judged without the modem is judged before the port is opened.
  const TextSettings given = ParsePairs("g27 write", G27Fields(), options.pairs);
  std::optional<NetworkFileValues> file;
  if (!options.file.empty()) {
    file = LoadSettingsFileInput(options.file, G27Fields(), kSettingsSection, &LoadNetworkSettings);
  }
  const Json json = options.json.empty() ? Json() : LoadJsonInput(options.json, ToJson({}, Model::G27, 0, 0, false));
  ConsoleG27Panel panel;
  ReadModem(console, options, panel);
  const int bannerCode = console.GetShell().Link().DetectedModel();
  TextSettings values;
  // Values are merged in order: file, then JSON, then command-line pairs, then EachRowValues, and
  // a later source overwrites an earlier one. Example: Apn in the file and Apn=x on the command
  // line gives x.
  if (file) values = TextSettingsFromFile(*file, bannerCode, panel.firmwareState, panel.record.DevMode);
  // Runs on the file's values only, before the JSON and command-line pairs are merged in.
  KeepMaskedSecrets(G27Fields(), values);
  // Built with the password hidden; PairsFromJson compares the JSON file against this read and
  // returns only keys in kWritable.
  const Json read = ToJson(panel.record, console.GetShell().SelectedModel(), bannerCode, panel.firmwareState, false);
  if (!json.is_null()) {
    for (const auto& [key, value] : PairsFromJson(json, read, kWritable)) values[key] = value;
  }
  for (const auto& [key, value] : given) values[key] = value;
  for (const auto& [key, value] : EachRowValues(console, "g27 write", G27Fields(), read)) values[key] = value;
  // ApplyTextSettings checks the merged values against the read record; any error ends the command
  // before a write.
  EditResult edits = ApplyTextSettings(panel.record, bannerCode, panel.firmwareState, values);
  if (!edits.error.empty()) FailEdit(G27Fields(), values, edits.error);
  // When no edit differs from the read, the message goes to Err() and nothing is written or
  // printed.
  if (!AnyChange(edits.input)) {
    Err() << kNothingToWrite << std::endl;
    return;
  }
  // The panel refuses a write while a meter list shows its prompt; so does the command line.
  if (const int port = PortWithoutMeter(console.GetShell().SelectedModel(), edits.input))
    FailInput(std::string(kMeterNotChosen) + std::to_string(port) + " (Profile" + std::to_string(port) + "= или Port" +
              std::to_string(port) + "=)");
  // The model the read found (after an automatic switch, not the one asked for).
  CommonOptions writeOptions = options.common;
  // The write thread is built for the model the read found, not the one given on the command line.
  writeOptions.model = NameOfModel(console.GetShell().SelectedModel());
  RunOrFail(console, writeOptions, [&](Shell& shell) -> Worker* {
    // Sets the read's banner code on the link before the write thread is built.
    shell.Link().SetDetectedModel(bannerCode);  // the write keeps the read's banner code
    return new TWriteConfG27newThread(shell, panel, edits.input);
  });
}

}  // namespace

void AddG27Commands(CLI::App& app, ConsoleShell& console) {
  auto* g27 = app.add_subcommand("g27", "G27, G27Nano and H48 modems");
  // Exactly one of read or write must follow g27.
  g27->require_subcommand(1);

  // Options live in shared_ptrs because the callbacks run after AddG27Commands has returned.
  auto readOptions = std::make_shared<G27Options>();
  auto* read = g27->add_subcommand("read", "read the modem's settings and print them as JSON");
  AddModemOptions(*read, *readOptions, kG27Models);
  AddHandingOverRead(*read, console, readOptions, {Model::G27, Model::G27Nano, Model::H48}, ReadAndPrint);

  auto writeOptions = std::make_shared<G27Options>();
  auto* write = g27->add_subcommand(
      "write", "read the modem, then write only the values that differ, then AT$SAVE");
  AddModemOptions(*write, *writeOptions, kG27Models);
  write->add_option("--file", writeOptions->file, "settings file with the section [Network setting G27]");
  write->add_option("--json", writeOptions->json, "a JSON file in the form g27 read prints (fields it cannot write are ignored)");
  write->add_option("values", writeOptions->pairs,
                    "Key=Value: Apn, Server, KeepAlive, Login, Password, CTimeout, TcpPort, DevMode, WPwrUp, "
                    "InitTime, PwrDnTime, ActPort, Monitor, SimPin, SmsPin (0 = off), Profile1/2 (preset index), "
                    "Port1/2 (9600,8,N,1)");
  // Captures the shared_ptr, so the options outlive this function until the callback runs.
  write->callback([&console, writeOptions] { WriteModem(console, *writeOptions); });
}

}  // namespace tolva::cli
