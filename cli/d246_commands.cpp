// tolva-cli d246 ...: the D246 console's configuration, log, drivers and abonents.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/json_form.h"
#include "core/link/answer_text.h"
#include "core/link/command_text.h"
#include "core/serial/secret_rules.h"
#include "core/settings/input_file.h"
#include "devices/d246/abonent_form.h"
#include "devices/d246/console_operations.h"
#include "devices/d246/console_parse.h"
#include "devices/d246/write_driver.h"

namespace tolva::cli {

namespace {

// The panel's part for a console: keeps what the operation hands back.
class ConsoleD246Steps : public d246::ConsolePanelSteps {
 public:
  // The config is copied here so the command can read it after RunOrFail has returned.
  void StoreConfig(const d246::TConfigD246& stored) override { config = stored; }
  // The console has no panel to fill, log to show or dialog to reopen, so these steps do nothing.
  void FillPanel() override {}
  void ShowSysLog() override {}
  void EndOperation() override {}
  void ReopenAbonentDialog() override {}  // a failed add or edit simply fails here

  // The syslog and delete threads are handed this same object; syslog's SysLog is printed from it
  // after the run.
  d246::TConfigD246 config;
};

// The administrator passwords in the parameter strings print masked unless
// asked for. The former lower camel case keys follow until the next release.
Json ToJson(const d246::TConfigD246& c, bool showSecrets) {
  // A size of -1 becomes JSON null: a driver with size -1 prints as {"Name": ..., "Size": null}.
  Json drivers = Json::array();
  for (int i = 0; i < c.DriverCount; ++i)
    drivers.push_back({{"Name", c.Drivers[i]}, {"Size", c.DriverSizes[i] == -1 ? Json() : Json(c.DriverSizes[i])}});
  Json abonents = Json::array();
  // Only the first AbonentCount entries are listed. Params go through MaskParameterPasswords
  // unless --show-secrets was given.
  for (int i = 0; i < c.AbonentCount; ++i) {
    const d246::TAbonent& a = c.Abonents[i];
    abonents.push_back({{"Key", a.Key}, {"Name", a.Name}, {"Driver", a.Driver}, {"DevId", a.DevId},
                        {"Port", a.Port}, {"Params", showSecrets ? a.Params : MaskParameterPasswords(a.Params)}});
  }
  // The free space is a number of kB; the identity values stay text.
  Json j = WithFormerKeys({{"ModemId", c.ModemId}, {"SerialNumber", d246::SerialNumberOf(c.ModemId)},
                           {"Version", c.Version}, {"FreeSpace", NumberOrNull(c.FreeSpace)}, {"Drivers", drivers},
                           {"Abonents", abonents}});
  j["freeSpace"] = c.FreeSpace;  // the former key keeps its former text
  return j;
}

// Abonent names arrive already decoded from the console's Windows-1251.
d246::TConfigD246 ReadConfig(ConsoleShell& console, const CommonOptions& options) {
  // RunOrFail throws on failure, so a config returned here comes from a read that succeeded.
  ConsoleD246Steps steps;
  RunOrFail(console, options, [&steps](Shell& shell) { return new d246::TReadConfD246Thread(shell, steps); });
  return steps.config;
}

// The editor's fields as options; only those given replace the field.
struct AbonentOptions {
  int key = 0;
  std::string name, driver, devId, speed, dataBits, parity, stopBits, password, passwordType, address;
  // The editor's defaults; they stay in effect for a field that was never given.
  int interval = d246::kIntervalDefault;
  int timeOut = d246::kTimeOutDefault;
  int view = 0;
  bool showAdditional = false;
  // Set by AddAbonentOptions; Given reads the subcommand through it, so that must run before
  // ApplyOptions.
  CLI::App* sub = nullptr;

  // Counting occurrences tells an explicit value from the default; for example, --view 0 replaces
  // the field, while no --view leaves it alone.
  bool Given(const char* option) const { return sub->count(option) > 0; }
};

// Exact, case-sensitive match of an editor item, returning its position in the list. A miss throws
// CLI::ValidationError, a ParseError, which main turns into exit code 2.
template <size_t N>
int ItemIndex(const std::array<const char*, N>& items, const std::string& text, const char* what) {
  for (size_t i = 0; i < N; ++i) {
    if (text == items[i]) return static_cast<int>(i);
  }
  throw CLI::ValidationError(what, "'" + text + "' is not one of the editor's items");
}

void AddAbonentOptions(CLI::App& sub, AbonentOptions& o, bool keyRequired) {
  o.sub = &sub;
  auto* key = sub.add_option("--key", o.key, "abonent key (1..16777215)");
  // Add and edit both pass true, so --key is required for each.
  key->check(CLI::Range(0, d246::kKeyMax));
  if (keyRequired) key->required();
  sub.add_option("--name", o.name, "name (UTF-8, up to 16 characters)");
  sub.add_option("--driver", o.driver, "driver name, e.g. m23x");
  sub.add_option("--dev-id", o.devId, "meter number on the bus");
  sub.add_option("--speed", o.speed, "300 ... 115200");
  sub.add_option("--data-bits", o.dataBits, "7 or 8");
  sub.add_option("--parity", o.parity, "None, Odd or Even");
  sub.add_option("--stop-bits", o.stopBits, "1 or 2");
  sub.add_option("--interval", o.interval, "10 ... 200")->check(CLI::Range(d246::kIntervalMin, d246::kIntervalMax));
  sub.add_option("--timeout", o.timeOut, "200 ... 5000")->check(CLI::Range(d246::kTimeOutMin, d246::kTimeOutMax));
  sub.add_option("--password", o.password, "administrator password");
  sub.add_option("--password-type", o.passwordType, "HEX, ASCII or NONE");
  sub.add_option("--address", o.address, "network address");
  sub.add_option("--view", o.view, "display time in seconds (0 ... 600)")->check(CLI::Range(0, d246::kViewValueMax));
  sub.add_option("--show-additional", o.showAdditional, "show additional parameters (true/false)");
}

// Only given options overwrite the form. For an edit, the form was loaded from the console's
// abonent first, so fields not given keep the device's values. Text items such as --parity become
// list indices.
void ApplyOptions(const AbonentOptions& o, d246::AbonentForm& form) {
  if (o.Given("--key")) form.key = o.key;
  if (o.Given("--name")) form.name = o.name;
  if (o.Given("--driver")) form.driver = o.driver;
  if (o.Given("--dev-id")) form.devId = o.devId;
  if (o.Given("--speed")) form.speedIndex = ItemIndex(d246::kSpeedItems, o.speed, "--speed");
  if (o.Given("--data-bits")) form.dataBitsIndex = ItemIndex(d246::kDataBitsItems, o.dataBits, "--data-bits");
  if (o.Given("--parity")) form.parityIndex = ItemIndex(d246::kParityItems, o.parity, "--parity");
  if (o.Given("--stop-bits")) form.stopBitsIndex = ItemIndex(d246::kStopBitsItems, o.stopBits, "--stop-bits");
  if (o.Given("--interval")) form.interval = o.interval;
  if (o.Given("--timeout")) form.timeOut = o.timeOut;
  if (o.Given("--password")) form.password = o.password;
  if (o.Given("--password-type")) form.passwordType = ItemIndex(d246::kPasswordTypeItems, o.passwordType, "--password-type");
  if (o.Given("--address")) form.networkAddress = o.address;
  if (o.Given("--view")) form.viewValue = o.view;
  if (o.Given("--show-additional")) form.showAdditional = o.showAdditional;
}

// The editor's checks; a refused entry ends the command before the port is opened.
d246::TAbonent CheckedAbonent(const d246::AbonentForm& form) {
  // ConfirmAbonent fills abonent and returns the editor's warning. A non-empty warning ends the
  // command with exit code 2 through FailInput before any add or edit thread is made.
  d246::TAbonent abonent;
  const std::string warning = d246::ConfirmAbonent(form, abonent);
  if (!warning.empty()) FailInput(warning);
  return abonent;
}

// Add passes an empty config; edit passes the one it has just read.
void RunAddEdit(ConsoleShell& console, const CommonOptions& options, const d246::TConfigD246& config,
                const d246::TAbonent& abonent) {
  ConsoleD246Steps steps;
  RunOrFail(console, options,
            [&](Shell& shell) { return new d246::TAddEditAbonentThread(shell, steps, config, abonent); });
}

// A value that goes behind a console command as it is typed.
std::string RefuseControls(const std::string& value) {
  return HasControlCharacter(value) ? std::string("a control character (CR, LF, ...) is not allowed") : std::string();
}

}  // namespace

void AddD246Commands(CLI::App& app, ConsoleShell& console) {
  auto* group = app.add_subcommand("d246", "the D246 data-collection console");
  group->require_subcommand(1);
  // Every subcommand serves only d246, so none of them gets --banner-wait.
  const auto add = [group](const char* name, const char* description) {
    return AddOperationCommand(*group, name, description, kD246Models);
  };

  const auto read = add("read", "read identity, drivers and abonents and print them as JSON");
  // The flag's storage lives in a shared pointer so that it outlives this function while the
  // callback still reads it.
  auto showSecrets = std::make_shared<bool>(false);
  read.app->add_flag("--show-secrets", *showSecrets, "print the abonents' administrator passwords instead of ****");
  read.app->callback([&console, options = read.options, showSecrets] {
    PrintJson(ToJson(ReadConfig(console, *options), *showSecrets));
  });

  const auto syslog = add("syslog", "print the console's system log");
  syslog.app->callback([&console, options = syslog.options] {
    ConsoleD246Steps steps;
    // The thread writes the log into steps.config, and that log is printed once the run has
    // succeeded.
    RunOrFail(console, *options,
              [&steps](Shell& shell) { return new d246::TReadSysLogD246Thread(shell, steps, steps.config); });
    std::cout << PrintableLines(steps.config.SysLog) << std::endl;
  });

  const auto upload = add("upload", "upload a driver file by XMODEM");
  auto file = std::make_shared<std::string>();
  auto name = std::make_shared<std::string>();
  upload.app->add_option("FILE", *file, "driver file")->required();
  upload.app->add_option("--name", *name, "driver name on the console (up to 8 characters)")
      ->required()
      ->check([](const std::string& value) {
        // The length is counted in bytes: "m23x" (4) passes, while an empty or 9-byte name is
        // refused.
        if (value.empty() || value.size() > 8) return std::string("1 to 8 characters");
        return RefuseControls(value);
      });
  upload.app->callback([&console, options = upload.options, file, name] {
    // A file that is no driver is refused before the port is opened.
    if (const InputFile input = ReadInputFile(*file, kDriverFileLimit); !input.bytes)
      FailInput("Не удалось открыть файл драйвера " + *file + ": " + input.reason);
    ConsoleD246Steps steps;
    RunOrFail(console, *options, [&](Shell& shell) { return new d246::TWriteDriverThread(shell, steps, *name, *file); });
  });

  const auto addAbonent = add("abonent-add", "add an abonent (the editor's checks apply)");
  auto addFields = std::make_shared<AbonentOptions>();
  AddAbonentOptions(*addAbonent.app, *addFields, true);
  addAbonent.app->callback([&console, options = addAbonent.options, addFields] {
    d246::AbonentForm form;
    ApplyOptions(*addFields, form);
    // Add starts from a blank form and an empty config; every field that is not given keeps the
    // editor's default.
    RunAddEdit(console, *options, d246::TConfigD246{}, CheckedAbonent(form));
  });

  const auto edit = add("abonent-edit", "change the given fields of an abonent (read first)");
  auto editFields = std::make_shared<AbonentOptions>();
  AddAbonentOptions(*edit.app, *editFields, true);
  edit.app->callback([&console, options = edit.options, editFields] {
    // An edit opens the port twice: once for this read, then for the write.
    const d246::TConfigD246 config = ReadConfig(console, *options);
    const std::string key = std::to_string(editFields->key);
    d246::AbonentForm form;
    bool found = false;
    // Keys are compared as decimal text, so --key 42 looks for an abonent whose Key is "42".
    for (int i = 0; i < config.AbonentCount && !found; ++i) {
      if (config.Abonents[i].Key != key) continue;
      d246::LoadAbonent(config.Abonents[i], form);
      found = true;
    }
    // Exit code 2, after the read has run but before anything is written.
    if (!found) FailInput("abonent " + key + " is not on the console");
    ApplyOptions(*editFields, form);
    RunAddEdit(console, *options, config, CheckedAbonent(form));
  });

  const auto remove = add("abonent-delete", "delete an abonent by its key");
  auto removeKey = std::make_shared<std::string>();
  remove.app->add_option("--key", *removeKey, "abonent key (1..16777215)")
      ->required()
      ->check([](const std::string& value) {
        // The digits-only test refuses signs and spaces: "5" passes, "+5" does not. The key then
        // goes to the thread as the text typed.
        const auto key = ParseWholeNumber(value);
        return key && *key >= 1 && *key <= d246::kKeyMax && value.find_first_not_of("0123456789") == std::string::npos
                   ? std::string()
                   : std::string("a key from 1 to 16777215");
      });
  remove.app->callback([&console, options = remove.options, removeKey] {
    ConsoleD246Steps steps;
    RunOrFail(console, *options,
              [&](Shell& shell) { return new d246::TDeleteAbonentThread(shell, steps, steps.config, *removeKey); });
  });

  const auto driverDelete = add("driver-delete", "delete a driver by its listed name");
  auto driverName = std::make_shared<std::string>();
  driverDelete.app->add_option("--name", *driverName, "driver name as listed, e.g. m23x.bin")
      ->required()
      ->check(RefuseControls);
  driverDelete.app->callback([&console, options = driverDelete.options, driverName] {
    ConsoleD246Steps steps;
    RunOrFail(console, *options,
              [&](Shell& shell) { return new d246::TDeleteDriverD246Thread(shell, steps, steps.config, *driverName); });
  });
}

}  // namespace tolva::cli
