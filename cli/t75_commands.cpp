// tolva-cli t75 read|write: the T75 and T75B settings without the panel.
#include <iostream>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>

#include "cli/bench_run.h"
#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/json_form.h"
#include "cli/modem_commands.h"
#include "cli/pair_input.h"
#include "core/link/answer_text.h"
#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "devices/t75/edits_t75.h"
#include "devices/t75/fields_t75.h"
#include "devices/t75/read_t75.h"
#include "devices/t75/settings_file_t75.h"
#include "devices/t75/write_t75.h"

namespace tolva::cli {

namespace {

using namespace t75;

// The panel steps of a console: only the read's result is kept.
class ConsoleT75Panel : public T75PanelSteps {
 public:
  void ResetEditedSettings() override {}
  void BeginOperation() override {}
  void EndOperation() override {}
  void DisableWrite() override {}
  void TakePortSettings(const TSettingsT75&) override {}
  void TakeReadResult(const TSettingsT75& settings) override { record = settings; }
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}
  void ClearChangeMarks() override {}

  TSettingsT75 record;
};

// The network key is printed only when asked for.
Json ToJson(const TSettingsT75& s, Model model, int bannerCode, bool showKey) {
  Json j;
  j["Model"] = NameOfModel(model);
  j["Imei"] = TextOrNull(s.Imei);
  j["Version"] = TextOrNull(s.Version);
  j["BannerCode"] = bannerCode;
  j["Mode"] = TextOrNull(s.Mode);
  j["Band"] = IntOrNull(s.Band);
  j["Power"] = s.Power;
  j["NetKey"] = Secret(s.NetKey, showKey);
  j["Device"] = s.DeviceIndex;
  j["Port"] = LineFormat(s.Speed, s.DataBits, s.Parity, s.StopBits);
  return j;
}

// The keys a write takes; the others in a JSON file are the device's own.
const std::set<std::string> kWritable = {"Mode", "Band", "Power", "NetKey", "Device", "Port"};

using T75Options = ModemOptions;

void ReadModem(ConsoleShell& console, const T75Options& options, ConsoleT75Panel& panel) {
  ReadModemOnce(
      console, options,
      [&panel](Shell& shell, const ModemReadOptions& read) { return new TReadConfT75Thread(shell, panel, read); },
      [](Shell&) { return banner::kT75; });
}

void ReadAndPrint(ConsoleShell& console, const T75Options& options) {
  ConsoleT75Panel panel;
  ReadModem(console, options, panel);
  Shell& shell = console.GetShell();
  PrintJson(ToJson(panel.record, shell.SelectedModel(), shell.Link().DetectedModel(), options.common.showSecrets));
}

void WriteModem(ConsoleShell& console, const T75Options& options) {
  // Everything that can be judged without the modem is judged before the port is opened.
  const TextSettings given = ParsePairs("t75 write", T75Fields(), options.pairs);
  NetworkFileValues file;
  if (!options.file.empty()) {
    file = LoadSettingsFileInput(options.file, T75Fields(), kSettingsSection, &LoadNetworkSettings);
    // The panel's spin field clamps a power out of its range; so does the write, but it says so.
    const std::optional<int> given = ParseWholeNumber(TrimBlanks(file.power));
    if (given && PowerOfText(file.power) != given)
      Err() << "Power=" << *given << " в файле: взято " << *PowerOfText(file.power) << " (от " << kMinPower
                << " до " << kMaxPower << ")" << std::endl;
  }
  const Json json = options.json.empty() ? Json() : LoadJsonInput(options.json, ToJson({}, Model::T75, 0, false));
  ConsoleT75Panel panel;
  ReadModem(console, options, panel);
  if (file.accessKey == kMasked) file.accessKey = panel.record.NetKey;  // keep the key read
  TextSettings values;
  if (!json.is_null()) values = PairsFromJson(json, ToJson(panel.record, Model::T75, banner::kT75, false), kWritable);
  for (const auto& [key, value] : given) values[key] = value;
  const Json read = ToJson(panel.record, Model::T75, banner::kT75, false);
  for (const auto& [key, value] : EachRowValues(console, "t75 write", T75Fields(), read)) values[key] = value;
  // The same rules as the panel: a file as loading it there, then the pairs.
  EditResult edits =
      ApplyTextSettings(panel.record, ManualPresetIndex(), options.file.empty() ? nullptr : &file, values);
  if (!edits.error.empty()) FailEdit(T75Fields(), values, edits.error);
  if (!edits.input.flags.Any()) {
    Err() << kNothingToWrite << std::endl;
    return;
  }
  RunOrFail(console, options.common, [&](Shell& shell) -> Worker* {
    shell.Link().SetDetectedModel(banner::kT75);
    return new TWriteConfT75Thread(shell, panel, edits.input);
  });
}

}  // namespace

void AddT75Commands(CLI::App& app, ConsoleShell& console) {
  auto* t75 = app.add_subcommand("t75", "T75 and T75B radio modems");
  t75->require_subcommand(1);

  auto readOptions = std::make_shared<T75Options>();
  auto* read = t75->add_subcommand("read", "read the modem's settings and print them as JSON");
  AddModemOptions(*read, *readOptions, kT75Models);
  AddHandingOverRead(*read, console, readOptions, {Model::T75}, ReadAndPrint);

  auto writeOptions = std::make_shared<T75Options>();
  auto* write =
      t75->add_subcommand("write", "read the modem, then write only the values that differ, then AT$SAVE");
  AddModemOptions(*write, *writeOptions, kT75Models);
  write->add_option("--file", writeOptions->file, "settings file with the section [Network setting T75]");
  write->add_option("--json", writeOptions->json, "a JSON file in the form t75 read prints (fields it cannot write are ignored)");
  write->add_option("values", writeOptions->pairs,
                    "Key=Value: Mode (ROUTER, CANPROXY, RS485, MONITOR), Band (1..3), Power (-16..14), "
                    "NetKey, Device (preset index), Port (9600,8,N,1)");
  write->callback([&console, writeOptions] { WriteModem(console, *writeOptions); });
}

}  // namespace tolva::cli
