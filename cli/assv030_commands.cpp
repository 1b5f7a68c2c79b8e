// tolva-cli assv030 read|write: the ASSV030 core-mode settings without the panel.
#include <iostream>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>

#include "cli/bench_run.h"
#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/json_form.h"
#include "cli/pair_input.h"
#include "core/link/answer_text.h"
#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "devices/assv030/edits_assv030.h"
#include "devices/assv030/fields_assv030.h"
#include "devices/assv030/read_assv030.h"
#include "devices/assv030/write_assv030.h"

namespace tolva::cli {

namespace {

using namespace assv030;

// The panel steps of a console: only the read's result is kept.
class ConsoleAssv030Panel : public Assv030PanelSteps {
 public:
  // Every panel step the threads call is a no-op for the console, because there are no boxes or
  // marks to update. Only TakeReadResult below has an effect.
  void ResetRecords() override {}
  void BeginOperation() override {}
  void EndOperation() override {}
  void DisableWrite() override {}
  void TakePortSettings(const TSettingsASSV30&, bool) override {}
  void TakeReadResult(const TSettingsASSV30& settings) override { record = settings; }
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}
  void ClearChangeMarks() override {}

  // TakeReadResult fills this during ReadAdapter. WriteAdapter then uses it both as the base for
  // the edits and as the current values that JSON and row input are checked against.
  TSettingsASSV30 record;
};

// Gives LineFormat an int for each numeric text of the record, or -1 where ParseWholeNumber yields
// no value.
int WholeOr(const std::string& text) { return ParseWholeNumber(text).value_or(-1); }

// The GPRS password is printed only when asked for.
Json ToJson(const TSettingsASSV30& s, int bannerCode, bool showSecrets) {
  Json j;
  j["Model"] = NameOfModel(Model::Assv030);
  j["BannerCode"] = bannerCode;
  j["Imei"] = TextOrNull(s.Imei);
  j["Version"] = TextOrNull(s.Version);
  j["Device"] = s.DeviceIndex;
  j["Profile"] = NumberOrNull(s.Profile);
  // Joins the four line fields into one value, in the form the write's Port key takes, as in
  // 9600,8,N,1.
  j["Port"] = LineFormat(WholeOr(s.Speed), WholeOr(s.DataBits), s.Parity, WholeOr(s.StopBits));
  j["Apn"] = TextOrNull(s.Apn);
  j["Server"] = TextOrNull(s.Server);
  j["KeepAlive"] = NumberOrNull(s.KeepAlive);
  j["Login"] = TextOrNull(s.Login);
  j["Password"] = Secret(s.Password, showSecrets);
  j["CTimeout"] = NumberOrNull(s.CTimeout);
  j["SimPin"] = TextOrNull(s.SimPin);
  j["Abonent"] = TextOrNull(s.Abonent);
  j["AbonServer"] = TextOrNull(s.AbonServer);
  j["AbonTime"] = NumberOrNull(s.AbonTime);
  return j;
}

// The keys a write takes; the others in a JSON file are the device's own.
const std::set<std::string> kWritable = {"Imei",     "Apn",    "Server",  "KeepAlive",  "Login",    "Password", "CTimeout",
                                         "SimPin",   "Abonent", "AbonServer", "AbonTime", "Device", "Port"};

struct Assv030Options {
  CommonOptions common;
  bool showSecrets = false;
  std::string json;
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

void WriteAdapter(ConsoleShell& console, const Assv030Options& options) {
  // Everything that can be judged without the adapter is judged before the port is opened.
  const TextSettings given = ParsePairs("assv030 write", Assv030Fields(), options.pairs);
  if (given.empty() && options.json.empty()) FailInput("assv030 write: no Key=Value or --json given");
  // An empty record with banner code 0 is passed as the form a read prints, which LoadJsonInput
  // checks the file against.
  const Json json = options.json.empty() ? Json() : LoadJsonInput(options.json, ToJson({}, 0, false));
  ConsoleAssv030Panel panel;
  // ApplyTextSettings below compares against panel.record, so the adapter is read before any
  // values are merged. The link is not kept, so the write later runs as a second operation.
  ReadAdapter(console, options, panel);
  TextSettings values;
  // Precedence, lowest first: the JSON file's writable keys, then the Key=Value pairs, then the
  // per-row values. A later assignment to the same key overwrites an earlier one.
  if (!json.is_null())
    values = PairsFromJson(json, ToJson(panel.record, console.GetShell().Link().DetectedModel(), false), kWritable);
  for (const auto& [key, value] : given) values[key] = value;
  const Json read = ToJson(panel.record, console.GetShell().Link().DetectedModel(), false);
  // EachRowValues receives the just-read record as JSON with the password not shown, and its
  // values take the last word on any key.
  for (const auto& [key, value] : EachRowValues(console, "assv030 write", Assv030Fields(), read)) values[key] = value;
  // The same rules as the panel, applied to what was just read.
  const EditResult edits = ApplyTextSettings(panel.record, ManualPresetIndex(), values);
  // An edit error is reported through FailEdit before any write thread is created.
  if (!edits.error.empty()) FailEdit(Assv030Fields(), values, edits.error);
  // When no change flag is set, every given value matches what was read: the command prints
  // kNothingToWrite and starts no write.
  if (!edits.input.flags.Any()) {
    Err() << kNothingToWrite << std::endl;
    return;
  }
  // The write thread receives only edits.input, the flagged values, and the panel again.
  RunOrFail(console, options.common, [&](Shell& shell) -> Worker* {
    return new TWriteConfAssv30Thread(shell, panel, edits.input);
  });
}

}  // namespace

// Options live in shared_ptrs captured by the callbacks, because CLI11 fills them during parsing
// and runs the callbacks after this function has returned.
void AddAssv030Commands(CLI::App& app, ConsoleShell& console) {
  auto* assv = app.add_subcommand("assv030", "Vzljot ASSV030 adapter in its core mode");
  // assv030 on its own is refused: exactly one of read or write must follow.
  assv->require_subcommand(1);

  auto readOptions = std::make_shared<Assv030Options>();
  auto* read = assv->add_subcommand("read", "read the adapter's settings and print them as JSON");
  AddCommonOptions(*read, readOptions->common, kAssv030Models);
  AddShowSecrets(*read, readOptions->showSecrets);
  // The panel is local to each run. BannerCode is whatever model the link detected during the
  // read.
  read->callback([&console, readOptions] {
    ConsoleAssv030Panel panel;
    ReadAdapter(console, *readOptions, panel);
    PrintJson(ToJson(panel.record, console.GetShell().Link().DetectedModel(), readOptions->showSecrets));
  });

  auto writeOptions = std::make_shared<Assv030Options>();
  auto* write = assv->add_subcommand(
      "write", "read the adapter, then write only the values that differ, then AT$SAVE (the adapter needs 10 s)");
  AddCommonOptions(*write, writeOptions->common, kAssv030Models);
  write->add_option("--json", writeOptions->json, "a JSON file in the form assv030 read prints (fields it cannot write are ignored)");
  write->add_option("values", writeOptions->pairs,
                    "Key=Value: Imei, Apn, Server, KeepAlive, Login, Password, CTimeout, SimPin (PIN, or 0 = off), "
                    "Abonent (+7 and ten digits), AbonServer (a.b.c.d), AbonTime (2..30), Device (preset index) "
                    "or Port (9600,8,N,1)");
  write->callback([&console, writeOptions] { WriteAdapter(console, *writeOptions); });
}

}  // namespace tolva::cli
