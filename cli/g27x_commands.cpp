// tolva-cli g27x read|write: the G27X dual-SIM modem's settings without the panel.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/bench_run.h"
#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/json_form.h"
#include "cli/modem_commands.h"
#include "cli/pair_input.h"
#include "core/link/model_codes.h"
#include "devices/g27x/edits_g27x.h"
#include "devices/g27x/fields_g27x.h"
#include "devices/g27x/read_g27x.h"
#include "devices/g27x/settings_file_g27x.h"
#include "devices/g27x/write_g27x.h"

namespace tolva::cli {

namespace {

using namespace g27x;

// The panel steps of a console: only the read's result is kept.
class ConsoleG27XPanel : public G27XPanelSteps {
 public:
  // Every panel step except TakeReadResult does nothing. The read and write threads can therefore
  // run with no panel to update, and the only thing a run leaves behind is the record the read
  // delivered.
  void ClearPortControls() override {}
  void BeginOperation() override {}
  void EndOperation() override {}
  void DisableWrite() override {}
  void EnableWrite() override {}
  void SetCurrentSettings(const TSettingsG27X&) override {}
  void LockPortLists(int) override {}
  void UnlockPortLists(int) override {}
  void ShowPortSettings(int) override {}
  // The version numbers are dropped. Only the settings are copied, and ReadAndPrint prints them
  // while WriteModem edits them.
  void TakeReadResult(const TSettingsG27X& settings, const VersionNumbers&) override { record = settings; }
  void DisablePortBox() override {}
  void DisableNetworkBox() override {}
  void ClearChangeMarks() override {}

  // Stays default-constructed until the read thread calls TakeReadResult. WriteModem passes this
  // same object to ApplyTextSettings and to the write thread, so the write starts from what was
  // read.
  TSettingsG27X record;
};

// The GPRS passwords are printed only when asked for (PINs are never read: the
// modem tells only whether one is on).
Json ToJson(const TSettingsG27X& s, int bannerCode, bool showPassword) {
  // The key set built here is also passed, through ToJson({}, 0, false), to LoadJsonInput as the
  // form of a --json input. It is passed again, filled with the read values, to PairsFromJson. A
  // key added here therefore changes what a JSON input may contain.
  Json j;
  j["Model"] = "g27x";
  j["BannerCode"] = bannerCode;
  j["Imei"] = TextOrNull(s.Imei);
  j["Version"] = TextOrNull(s.Version);
  j["Hw"] = TextOrNull(s.Hw);
  j["VersionNote"] = TextOrNull(s.VersionNote);
  j["DevMode"] = TextOrNull(s.DevMode);
  // DevModeIndex and SimCount go in as plain numbers, not through the OrNull helpers, so they are
  // never null.
  j["DevModeIndex"] = s.DevModeIndex;
  j["KeepAlive"] = NumberOrNull(s.KeepAlive);
  j["CTimeout"] = NumberOrNull(s.CTimeout);
  j["TzData"] = TextOrNull(s.TzData);
  j["SmsPin"] = TextOrNull(s.SmsPin);
  j["SimCount"] = s.SimCount;
  // A one-SIM modem's second SIM prints as values the device did not give.
  for (int n = 1; n <= 2; ++n) {
    // p is "Sim1" or "Sim2", giving keys such as Sim2Apn. Both SIMs' keys always exist, whatever
    // SimCount is.
    const TSettingsSim& c = n <= s.SimCount ? s.Sims[n - 1] : TSettingsSim{};
    const std::string p = "Sim" + std::to_string(n);
    j[p + "Pin"] = TextOrNull(c.SimPin);
    j[p + "Apn"] = TextOrNull(c.Apn);
    j[p + "Login"] = TextOrNull(c.Login);
    // Secret gets showPassword. The write path always passes false, so its JSON forms never carry
    // a shown password.
    j[p + "Password"] = Secret(c.Password, showPassword);
    j[p + "Tnet"] = TextOrNull(c.TnetServer);
    j[p + "Sntp"] = TextOrNull(c.SntpServer);
    j[p + "Tcp1"] = TextOrNull(c.Tcp1);
    j[p + "Tcp2"] = TextOrNull(c.Tcp2);
    j[p + "Tcp3"] = TextOrNull(c.Tcp3);
    j[p + "Tcp4"] = TextOrNull(c.Tcp4);
  }
  // There are always exactly two ports. Speed, data bits, parity and stop bits become one Port
  // value; the write help gives the input form as 9600,8,N,1.
  for (int n = 1; n <= 2; ++n) {
    const TSettingsPort& p = s.Ports[n - 1];
    const std::string k = std::to_string(n);
    j["Device" + k] = IntOrNull(p.Device);
    j["Profile" + k] = IntOrNull(p.Profile);
    j["Port" + k] = LineFormat(p.Speed, p.DataBits, p.Parity, p.StopBits);
    j["Interval" + k] = IntOrNull(p.Interval);
    j["TimeOut" + k] = IntOrNull(p.TimeOut);
    j["TcpPort" + k] = NumberOrNull(p.TcpPort);
  }
  return j;
}

using G27XOptions = ModemOptions;

// The factory binds the read thread to panel, so the thread's TakeReadResult fills panel.record.
// The second lambda gives kG27X as the banner code whatever the shell is.
void ReadModem(ConsoleShell& console, const G27XOptions& options, ConsoleG27XPanel& panel) {
  ReadModemOnce(
      console, options,
      [&panel](Shell& shell, const ModemReadOptions& read) { return new TReadConfG27XThread(shell, panel, read); },
      [](Shell&) { return banner::kG27X; });
}

void ReadAndPrint(ConsoleShell& console, const G27XOptions& options) {
  ConsoleG27XPanel panel;
  ReadModem(console, options, panel);
  // BannerCode comes from the model the link detected during the read, not from the constant.
  // Passwords appear only with showSecrets.
  PrintJson(ToJson(panel.record, console.GetShell().Link().DetectedModel(), options.common.showSecrets));
}

// The order is: parse the pairs, load the file and the JSON, read the modem, merge the values,
// edit the read record, and write only if something differs. Each merge step overwrites the keys
// of the one before it, so an --each row beats the command line, which beats the JSON.
void WriteModem(ConsoleShell& console, const G27XOptions& options) {
  // Everything that can be judged without the modem is judged before the port is opened.
  const TextSettings given = ParsePairs("g27x write", G27XFields(), options.pairs);
  std::optional<NetworkFileValues> file;
  if (!options.file.empty()) {
    // The section must match the one named in the --file help, [Network setting G27X].
    file = LoadSettingsFileInput(options.file, G27XFields(), kSettingsSection, &LoadNetworkSettings);
    // A masked secret keeps the value read: an empty value leaves its control as it is.
    for (std::string* secret : {&file->smsPin, &file->sims[0].password, &file->sims[0].pin, &file->sims[1].password,
                                &file->sims[1].pin}) {
      // The five values cleared are the SMS PIN and each SIM's password and PIN. Clearing a masked
      // one turns a file saved without secrets into "keep what the modem has".
      if (*secret == kMasked) secret->clear();
    }
  }
  const Json json = options.json.empty() ? Json() : LoadJsonInput(options.json, ToJson({}, 0, false));
  ConsoleG27XPanel panel;
  ReadModem(console, options, panel);
  TextSettings values;
  // A key the modem as read cannot take (a one-SIM modem's SIM 2) is named as not written.
  if (!json.is_null()) {
    // The read record's JSON and WritableKeys are taken after the read, so which keys are writable
    // depends on the modem actually found.
    values = PairsFromJson(json, ToJson(panel.record, banner::kG27X, false), WritableKeys(panel.record));
  }
  for (const auto& [key, value] : given) values[key] = value;
  const Json read = ToJson(panel.record, banner::kG27X, false);
  // Outside a group run, EachRowValues gives nothing. Inside one, it marks the port as writing (so
  // a stop no longer cuts it short) and fails when the CSV has no row for this device.
  for (const auto& [key, value] : EachRowValues(console, "g27x write", G27XFields(), read)) values[key] = value;
  const EditResult edits = ApplyTextSettings(panel.record, file, values);
  if (!edits.error.empty()) FailEdit(G27XFields(), values, edits.error);
  // The group run watches for the kNothingToWrite line on the error stream and then reports the
  // port as unchanged rather than written.
  if (!edits.state.AnyChanged()) {
    Err() << kNothingToWrite << std::endl;
    return;
  }
  RunOrFail(console, options.common, [&](Shell& shell) -> Worker* {
    shell.Link().SetDetectedModel(banner::kG27X);
    return new TWriteConfG27XThread(shell, panel, edits.input);
  });
}

}  // namespace

// The options live in shared_ptrs captured by the callbacks, so they outlive this function until
// parsing runs. console is captured by reference and must outlive app.
void AddG27XCommands(CLI::App& app, ConsoleShell& console) {
  auto* g27x = app.add_subcommand("g27x", "G27X dual-SIM modem");
  // Exactly one of read or write must be given after g27x.
  g27x->require_subcommand(1);

  auto readOptions = std::make_shared<G27XOptions>();
  auto* read = g27x->add_subcommand("read", "read the modem's settings and print them as JSON");
  AddModemOptions(*read, *readOptions, kG27XModels);
  AddHandingOverRead(*read, console, readOptions, {Model::G27X}, ReadAndPrint);

  auto writeOptions = std::make_shared<G27XOptions>();
  auto* write = g27x->add_subcommand("write", "read the modem, then write only the values that differ (no save command)");
  AddModemOptions(*write, *writeOptions, kG27XModels);
  write->add_option("--file", writeOptions->file, "settings file with the section [Network setting G27X]");
  write->add_option("--json", writeOptions->json, "a JSON file in the form g27x read prints (fields it cannot write are ignored)");
  write->add_option("values", writeOptions->pairs,
                    "Key=Value: DevMode (TNET, TCPCLIENT, TCPSERVER, MODEM), KeepAlive, CTimeout, TzData (MSK-3 ...), "
                    "TcpPort1/2, SmsPin (0 = off), Sim1/Sim2 + Apn, Login, Password, Tnet, Sntp, Tcp1..Tcp4, "
                    "Pin (0 = off), Profile1/2 (preset index), Port1/2 (9600,8,N,1)");
  // WriteModem runs during parsing, after CLI11 has filled writeOptions from the command line.
  write->callback([&console, writeOptions] { WriteModem(console, *writeOptions); });
}

}  // namespace tolva::cli
