/*
 * Saves and loads the panel's network values as one INI section. Saving builds an ordered list of
 * key and value pairs, and loading reads the same keys back. SimTextKeys supplies the per-SIM key
 * names and member pointers to both directions, so the two sides cannot drift apart. Check boxes
 * are stored through BoxValue and read back through BoxValueChecked.
 */
#include "devices/g27x/settings_file_g27x.h"

#include <utility>
#include <vector>

#include "core/settings/ini_section_file.h"

namespace tolva::g27x {

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The text keys of one SIM, in the order they are written.
std::vector<std::pair<std::string, std::string*>> SimTextKeys(int sim, SimFileValues& v) {
  // Keys join the prefix and the item name, for example "Sim2TCP3". The pointers stay valid only
  // while the passed SimFileValues lives.
  const std::string p = "Sim" + std::to_string(sim);
  return {{p + "Apn", &v.apn},          {p + "Login", &v.login},     {p + "Password", &v.password},
          {p + "Tnet", &v.tnet},        {p + "SNTP", &v.sntp},       {p + "TCP1", &v.tcp[0]},
          {p + "TCP2", &v.tcp[1]},      {p + "TCP3", &v.tcp[2]},     {p + "TCP4", &v.tcp[3]}};
}

}  // namespace

std::string SaveNetworkSettings(const std::string& path, const NetworkFileValues& values) {
  // A mutable copy is needed because SimTextKeys takes a non-const reference.
  NetworkFileValues v = values;
  Entries entries = {{"DevMode", v.devMode},   {"Keepalive", v.keepAlive}, {"Ctimeout", v.ctimeout},
                     {"TzData", v.tzData},     {"TCPPort1", v.tcpPort1},   {"TCPPort2", v.tcpPort2},
                     {"SMSPinFlag", BoxValue(v.smsPinOn)}, {"SMSPin", v.smsPin}};
  // Entries are written in list order: the general keys first, then each SIM's texts, its pin flag
  // and its pin.
  for (int sim : {1, 2}) {
    SimFileValues& card = v.sims[sim - 1];
    for (const auto& [key, value] : SimTextKeys(sim, card)) entries.emplace_back(key, *value);
    const std::string p = "Sim" + std::to_string(sim);
    entries.emplace_back(p + "PinFlag", BoxValue(card.pinOn));
    entries.emplace_back(p + "Pin", card.pin);
  }
  return SaveIniSection(path, kSettingsSection, entries);
}

LoadResult LoadNetworkSettings(const std::string& path) {
  LoadResult result;
  const IniSectionRead read = LoadIniSection(path, kSettingsSection);
  result.error = read.error;
  // A missing section is reported apart from other failures; in both cases the values stay
  // default.
  if (read.status != IniLoadStatus::Loaded) {
    result.status = read.status == IniLoadStatus::NoSection ? LoadStatus::NoSection : LoadStatus::Failed;
    return result;
  }
  NetworkFileValues& v = result.values;
  v.devMode = read.Text("DevMode");
  v.keepAlive = read.Text("Keepalive");
  v.ctimeout = read.Text("Ctimeout");
  v.tzData = read.Text("TzData");
  v.tcpPort1 = read.Text("TCPPort1");
  v.tcpPort2 = read.Text("TCPPort2");
  v.smsPinOn = BoxValueChecked(read.Text("SMSPinFlag"));
  v.smsPin = read.Text("SMSPin");
  for (int sim : {1, 2}) {
    SimFileValues& card = v.sims[sim - 1];
    // The pointers write straight into result.values.
    for (const auto& [key, value] : SimTextKeys(sim, card)) *value = read.Text(key);
    const std::string p = "Sim" + std::to_string(sim);
    card.pinOn = BoxValueChecked(read.Text(p + "PinFlag"));
    card.pin = read.Text(p + "Pin");
  }
  result.status = LoadStatus::Loaded;
  return result;
}

}  // namespace tolva::g27x
