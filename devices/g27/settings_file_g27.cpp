/*
 * Saves and loads the G27 panel's network values in one INI section. Both directions walk
 * TextKeys, which pairs each text key with a NetworkFileValues member, so the text keys stay
 * symmetric. The three boxes and the two PINs are handled separately, after the text keys. Loading
 * rejects a folder first, then takes values only when the section loaded.
 */
#include "devices/g27/settings_file_g27.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/settings/ini_section_file.h"

namespace tolva::g27 {

namespace {

// Keys in the order they are written.
std::vector<std::pair<const char*, std::string NetworkFileValues::*>> TextKeys() {
  // Entries are written in this order. Save and load both use this list, so a new text key added
  // here round-trips.
  return {{"Apn", &NetworkFileValues::apn},           {"TCPPort", &NetworkFileValues::tcpPort},
          {"eServer", &NetworkFileValues::server},     {"Password", &NetworkFileValues::password},
          {"Login", &NetworkFileValues::login},        {"Keepalive", &NetworkFileValues::keepAlive},
          {"Timeout", &NetworkFileValues::timeout},    {"Inittime", &NetworkFileValues::initTime},
          {"Wpwrup", &NetworkFileValues::wPwrUp},      {"Pwrdntime", &NetworkFileValues::pwrDnTime},
          {"DevMode", &NetworkFileValues::devMode},    {"Activeport", &NetworkFileValues::activePort}};
}

}  // namespace

std::string SaveNetworkSettings(const std::string& path, const NetworkFileValues& values) {
  std::vector<std::pair<std::string, std::string>> entries;
  // Each text member is copied through its member pointer. SMS, SMSPin, SIM, SIMPin and Monitor
  // follow in that order.
  for (const auto& [key, field] : TextKeys()) entries.emplace_back(key, values.*field);
  entries.emplace_back("SMS", BoxValue(values.sms));
  entries.emplace_back("SMSPin", values.smsPin);
  entries.emplace_back("SIM", BoxValue(values.sim));
  entries.emplace_back("SIMPin", values.simPin);
  entries.emplace_back("Monitor", BoxValue(values.monitor));
  return SaveIniSection(path, kSettingsSection, entries);
}

LoadResult LoadNetworkSettings(const std::string& path) {
  LoadResult result;
  // A folder reads as an empty file; saying it holds no settings would mislead.
  std::error_code error;
  // The path's bytes are rebuilt as a u8string, so the name is taken as UTF-8. The error_code
  // overload does not throw; on failure is_directory returns false and loading goes on.
  if (std::filesystem::is_directory(std::filesystem::path(std::u8string(path.begin(), path.end())), error)) {
    result.error = path + ": это каталог, а не файл настроек";
    return result;
  }
  const IniSectionRead read = LoadIniSection(path, kSettingsSection);
  result.error = read.error;
  if (read.status != IniLoadStatus::Loaded) {
    result.status = read.status == IniLoadStatus::NoSection ? LoadStatus::NoSection : LoadStatus::Failed;
    return result;
  }
  for (const auto& [key, field] : TextKeys()) result.values.*field = read.Text(key);
  result.values.sms = BoxValueChecked(read.Text("SMS"));
  result.values.smsPin = read.Text("SMSPin");
  result.values.sim = BoxValueChecked(read.Text("SIM"));
  result.values.simPin = read.Text("SIMPin");
  result.values.monitor = BoxValueChecked(read.Text("Monitor"));
  result.status = LoadStatus::Loaded;
  return result;
}

}  // namespace tolva::g27
