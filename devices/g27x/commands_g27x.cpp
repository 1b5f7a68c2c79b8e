/*
 * Builds the G27X's AT command texts from table pieces: per-SIM keys get an "AT$SIMn" prefix, and
 * port commands take the port number after the keyword. BuildWriteCommands walks the change flags
 * in a fixed order and collects one command per flag set. That order is mode, keep-alive, timeout,
 * time zone, SMS PIN, SIM 1 then SIM 2 items, then each port's lines, profile and TCP port.
 * Lookups by mode keyword or time-zone POSIX text are linear scans over these small tables.
 */
#include "devices/g27x/commands_g27x.h"

#include "core/serial/secret_rules.h"
#include "core/link/command_text.h"

#include "core/settings/presets.h"
#include "devices/g27x/fields_g27x.h"

namespace tolva::g27x {

// The SMS PIN and each SIM's PIN and PPP password never show in a status line or the exchange log.
const SecretFields kSecrets{G27XFields()};

namespace {

// SimKeyOf finds a row by its item, not by its position.
const std::array<SimKey, kSimItemCount> kSimKeys{{
    {kSimPin, "PIN?", "PIN: *(.+)", "PIN="},
    {kSimApn, "APN?", "APN: *(.+)", "APN="},
    {kSimLogin, "LOGIN?", "LOGIN: *(.+)", "LOGIN="},
    {kSimPassword, "PASSW?", "PASSW: *(.+)", "PASSW="},
    {kSimTnet, "TNET?", "TNET: *(.+)", "TNET="},
    {kSimSntp, "SNTP?", "SNTP: *(.+)", "SNTP="},
    {kSimTcp1, "TCP1?", "TCP1: *(.+)", "TCP1="},
    {kSimTcp2, "TCP2?", "TCP2: *(.+)", "TCP2="},
    {kSimTcp3, "TCP3?", "TCP3: *(.+)", "TCP3="},
    {kSimTcp4, "TCP4?", "TCP4: *(.+)", "TCP4="},
}};

// Several zones share an offset (three at -11), so TimeZoneRow matches the POSIX text rather than
// the offset; the offset is only shown.
const std::array<TimeZone, 15> kTimeZones{{
    {"EET", "Калининград", "EET-2", -2},
    {"MSK", "Москва", "MSK-3", -3},
    {"SAMT", "Самара", "SAMT-4", -4},
    {"YEKT", "Екатеринбург", "YEKT-5", -5},
    {"OMST", "Омск", "OMST-6", -6},
    {"KRAT", "Красноярск", "KRAT-7", -7},
    {"NOVT", "Новосибирск", "NOVT-7", -7},
    {"IRK", "Иркутск", "IRK-8", -8},
    {"YAKT", "Якутск", "YAKT-9", -9},
    {"VLAT", "Владивосток", "VLAT-10", -10},
    {"MAGT", "Магадан", "MAGT-11", -11},
    {"SAKT", "Сахалин", "SAKT-11", -11},
    {"SRET", "Среднеколымск", "SRET-11", -11},
    {"ANAT", "Анадырь", "ANAT-12", -12},
    {"PETT", "Камчатка", "PETT-12", -12},
}};

std::string SimPrefix(int sim) { return "SIM" + std::to_string(sim); }

}  // namespace

const std::array<SimKey, kSimItemCount>& SimKeysInReadOrder() { return kSimKeys; }

const SimKey& SimKeyOf(SimItem item) {
  for (const SimKey& key : kSimKeys) {
    if (key.item == item) return key;
  }
  // An item missing from the table falls back to the first row, so a bad item yields the PIN key's
  // texts rather than failing.
  return kSimKeys.front();
}

std::string SimQuery(int sim, SimItem item) { return "AT$" + SimPrefix(sim) + SimKeyOf(item).query; }
std::string SimExpression(int sim, SimItem item) { return SimPrefix(sim) + SimKeyOf(item).expression; }
std::string SimChange(int sim, SimItem item) { return "AT$" + SimPrefix(sim) + SimKeyOf(item).change; }

std::string ProfileQuery(int port) { return "AT$PROFILE" + std::to_string(port) + "?"; }
std::string ProfileExpression(int port) { return "PROFILE" + std::to_string(port) + ": *(.+)"; }
std::string PortQuery(int port) { return "AT$PORT" + std::to_string(port) + "?"; }
std::string PortExpression(int port) {
  // Six capture groups; the third accepts only N, E or O, and the space after the colon is
  // optional.
  return "PORT" + std::to_string(port) + ": ?" + "([0-9]+),([0-9]+),(N|E|O),([0-9]+),([0-9]+),([0-9]+)";
}
std::string TcpPortQuery(int port) { return "AT$TCPPORT" + std::to_string(port) + "?"; }
std::string TcpPortExpression(int port) { return "TCPPORT" + std::to_string(port) + ": *(.+)"; }

int ModeIndexOf(const std::string& keyword) {
  for (size_t i = 0; i < kModeKeywords.size(); ++i) {
    if (keyword == kModeKeywords[i]) return static_cast<int>(i);
  }
  return 0;
}

const std::array<TimeZone, 15>& TimeZones() { return kTimeZones; }

int TimeZoneRow(const std::string& posix) {
  for (size_t i = 0; i < kTimeZones.size(); ++i) {
    if (posix == kTimeZones[i].posix) return static_cast<int>(i);
  }
  return -1;
}

std::string TimeZoneItem(const TimeZone& zone) {
  return std::string(zone.city) + " (" + std::to_string(zone.offset) + ")";
}

WritePlan BuildWriteCommands(const WriteInput& in) {
  const ChangeFlags& f = in.flags;
  const TSettingsG27X& e = in.edited;
  WritePlan plan;
  auto add = [&plan](std::string command) { plan.commands.push_back(std::move(command)); };

  if (f[kFlagDevMode]) {
    // An out-of-range index, such as -1 from a list with no selection, ends the plan at once;
    // since this check comes first, no commands have been gathered and unknownMode tells the
    // caller.
    if (e.DevModeIndex < 0 || e.DevModeIndex >= static_cast<int>(kModeKeywords.size())) {
      plan.unknownMode = true;
      return plan;
    }
    add(std::string("AT$DEVMODE=") + kModeKeywords[e.DevModeIndex]);
  }
  if (f[kFlagKeepAlive]) add("AT$KEEPALIVE=" + e.KeepAlive);
  if (f[kFlagCTimeout]) add("AT$CTIMEOUT=" + e.CTimeout);
  if (f[kFlagTzData]) add("AT$TZDATA=" + e.TzData);
  if (f[kFlagSmsPin]) add("AT$SMSPIN=" + e.SmsPinOut);
  // SIM items go in SimItem order, SIM 1 then SIM 2; the PIN takes its value from SimPinOut, which
  // EditPin fills ("0" to switch it off), and the other items take the text field their flag
  // names.
  for (int sim : {1, 2}) {
    for (int item = 0; item < kSimItemCount; ++item) {
      const SimItem key = static_cast<SimItem>(item);
      if (!f[SimFlag(sim, key)]) continue;
      const std::string& value =
          key == kSimPin ? e.Sims[sim - 1].SimPinOut : *TextFieldOf(e, SimFlag(sim, key));
      add(SimChange(sim, key) + value);
    }
  }
  for (int port : {1, 2}) {
    const std::string n = std::to_string(port);
    if (f[PortFlag(port)]) {
      // A changed port sends two commands: its line settings from the lists, then the profile,
      // which is kManualProfile when the lines were set by hand and otherwise the edited meter
      // index.
      const PortSelection& lists = in.ports[port - 1];
      add("AT$PORT" + n + "=" + PortSettingsString(lists));
      add("AT$PROFILE" + n + "=" +
          (lists.manual ? std::to_string(kManualProfile) : std::to_string(e.Ports[port - 1].Profile)));
    }
    if (f[TcpPortFlag(port)]) add("AT$TCPPORT" + n + "=" + e.Ports[port - 1].TcpPort);
  }
  return plan;
}

// AT$SMSPIN=, AT$SIM1PIN=, AT$SIM2PASSW= ...: the shared rule hides the value and its length.
std::string MaskSecrets(const std::string& command) { return MaskCommandSecrets(command); }

}  // namespace tolva::g27x
