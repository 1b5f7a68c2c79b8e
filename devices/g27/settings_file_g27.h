#pragma once
// The network settings of the G27 panel in an INI file, section
// "Network setting G27". Saving keeps every other section and key of the file
// and replaces the file in one step, so a failed save leaves the old file whole.

#include <string>

#include "core/settings/ini_section_file.h"

namespace tolva::g27 {

inline constexpr const char* kSettingsSection = "Network setting G27";

// The values as they stand in the panel's controls.
struct NetworkFileValues {
  std::string apn;
  std::string tcpPort;
  std::string server;
  std::string password;
  std::string login;
  std::string keepAlive;
  std::string timeout;
  std::string initTime;
  std::string wPwrUp;
  std::string pwrDnTime;
  std::string devMode;     // text of the mode item, "" without a selection
  std::string activePort;  // text of the active-port item
  bool sms = false;
  std::string smsPin;
  bool sim = false;
  std::string simPin;
  bool monitor = false;

  bool operator==(const NetworkFileValues&) const = default;
};

// Writes the section; "" on success, otherwise the error's text.
std::string SaveNetworkSettings(const std::string& path, const NetworkFileValues& values);

using LoadStatus = IniLoadStatus;
using LoadResult = IniLoadResult<NetworkFileValues>;  // missing keys read as "" or false
LoadResult LoadNetworkSettings(const std::string& path);

}  // namespace tolva::g27
