// tolva-cli assv030 read|write: the ASSV030 core-mode settings without the panel.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "core/link/answer_text.h"
#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "devices/assv030/edits_assv030.h"
#include "devices/assv030/read_assv030.h"
#include "devices/assv030/write_assv030.h"

namespace tolva::cli {

namespace {

using namespace assv030;

// The panel steps of a console: only the read's result is kept.
class ConsoleAssv030Panel : public Assv030PanelSteps {
 public:
  void ResetRecords() override {}
  void BeginOperation() override {}
  void EndOperation() override {}
  void DisableWrite() override {}
  void TakePortSettings(const TSettingsASSV30&, bool) override {}
  void TakeReadResult(const TSettingsASSV30& settings) override { record = settings; }
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}

  TSettingsASSV30 record;
};

// Absent values are null; numbers the adapter gives as numbers are printed as numbers.
nlohmann::ordered_json Text(const std::string& value) {
  return value.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(value);
}
nlohmann::ordered_json Number(const std::string& value) {
  const std::optional<int> number = ParseWholeNumber(value);
  if (number) return *number;
  return Text(value);
}

// The GPRS password is printed only when asked for.
nlohmann::ordered_json ToJson(const TSettingsASSV30& s, int bannerCode, bool showSecrets) {
  nlohmann::ordered_json j;
  j["Model"] = NameOfModel(Model::Assv030);
  j["BannerCode"] = bannerCode;
  j["Imei"] = Text(s.Imei);
  j["Version"] = Text(s.Version);
  j["DeviceIndex"] = s.DeviceIndex;
  j["Profile"] = Number(s.Profile);
  j["Speed"] = Number(s.Speed);
  j["DataBits"] = Number(s.DataBits);
  j["Parity"] = Text(s.Parity);
  j["StopBits"] = Number(s.StopBits);
  j["Apn"] = Text(s.Apn);
  j["Server"] = Text(s.Server);
  j["KeepAlive"] = Number(s.KeepAlive);
  j["Login"] = Text(s.Login);
  j["Password"] = showSecrets || s.Password.empty() ? Text(s.Password) : nlohmann::ordered_json("****");
  j["CTimeout"] = Number(s.CTimeout);
  j["SimPin"] = Text(s.SimPin);
  j["Abonent"] = Text(s.Abonent);
  j["AbonServer"] = Text(s.AbonServer);
  j["AbonTime"] = Number(s.AbonTime);
  return j;
}

struct Assv030Options {
  CommonOptions common;
  bool showSecrets = false;
  std::vector<std::string> pairs;
};

// Reads the adapter without keeping the link; ends the command when the read fails.
void ReadAdapter(ConsoleShell& console, const Assv030Options& options, ConsoleAssv030Panel& panel) {
  RunOrFail(console, options.common, [&](Shell& shell) -> Worker* {
    ReadOptions read;
    read.keepLink = false;
    return new TReadConfAssv30Thread(shell, panel, read);
  });
}

TextSettings ParsePairs(const std::vector<std::string>& pairs) {
  TextSettings values;
  for (const std::string& pair : pairs) {
    const size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0) FailInput("assv030 write: expected key=value, got " + pair);
    values[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  return values;
}

void WriteAdapter(ConsoleShell& console, const Assv030Options& options) {
  const TextSettings given = ParsePairs(options.pairs);  // refused before the port is opened
  if (given.empty()) FailInput("assv030 write: no Key=Value given");
  ConsoleAssv030Panel panel;
  ReadAdapter(console, options, panel);
  // The same rules as the panel, applied to what was just read.
  const EditResult edits = ApplyTextSettings(panel.record, ManualPresetIndex(), given);
  if (!edits.error.empty()) FailInput(edits.error);
  if (!edits.input.flags.Any()) {
    std::cerr << kNothingToWrite << std::endl;
    return;
  }
  RunOrFail(console, options.common, [&](Shell& shell) -> Worker* {
    return new TWriteConfAssv30Thread(shell, panel, edits.input);
  });
}

}  // namespace

void AddAssv030Commands(CLI::App& app, ConsoleShell& console) {
  auto* assv = app.add_subcommand("assv030", "Vzljot ASSV030 adapter in its core mode");
  assv->require_subcommand(1);

  auto readOptions = std::make_shared<Assv030Options>();
  auto* read = assv->add_subcommand("read", "read the adapter's settings and print them as JSON");
  AddCommonOptions(*read, readOptions->common, kAssv030Models);
  read->add_flag("--show-secrets", readOptions->showSecrets, "print the GPRS password instead of ****");
  read->callback([&console, readOptions] {
    ConsoleAssv030Panel panel;
    ReadAdapter(console, *readOptions, panel);
    PrintJson(ToJson(panel.record, console.GetShell().Link().DetectedModel(), readOptions->showSecrets));
  });

  auto writeOptions = std::make_shared<Assv030Options>();
  auto* write = assv->add_subcommand(
      "write", "read the adapter, then write only the values that differ, then AT$SAVE (the adapter needs 10 s)");
  AddCommonOptions(*write, writeOptions->common, kAssv030Models);
  write->add_option("values", writeOptions->pairs,
                    "Key=Value: Imei, Apn, Server, KeepAlive, Login, Password, CTimeout, SimPin (PIN, or 0 = off), "
                    "Abonent (+7 and ten digits), AbonServer (a.b.c.d), AbonTime (2..30), Device (preset index) "
                    "or Port (9600,8,N,1)");
  write->callback([&console, writeOptions] { WriteAdapter(console, *writeOptions); });
}

}  // namespace tolva::cli
