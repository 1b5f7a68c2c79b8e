#pragma once
// The network settings of the G27X panel in an INI file, section
// "Network setting G27X". Saving keeps every other section and key of the file
// and replaces the file in one step, so a failed save leaves the old file whole.

#include <array>
#include <string>

#include "core/settings/ini_section_file.h"

namespace tolva::g27x {

inline constexpr const char* kSettingsSection = "Network setting G27X";

// One SIM's controls as they stand.
struct SimFileValues {
  std::string apn, login, password, tnet, sntp;
  std::array<std::string, 4> tcp;
  bool pinOn = false;
  std::string pin;

  bool operator==(const SimFileValues&) const = default;
};

// The values as they stand in the panel's controls (the file keeps secrets as
// the controls show them: the file is the technician's own copy).
struct NetworkFileValues {
  std::string devMode;   // the mode list's text, "" without a selection
  std::string keepAlive;
  std::string ctimeout;
  std::string tzData;    // POSIX text of the selected zone, "" without one
  std::string tcpPort1;
  std::string tcpPort2;
  bool smsPinOn = false;
  std::string smsPin;
  std::array<SimFileValues, 2> sims;

  bool operator==(const NetworkFileValues&) const = default;
};

// Writes the section; "" on success, otherwise the error's text.
std::string SaveNetworkSettings(const std::string& path, const NetworkFileValues& values);

using LoadStatus = IniLoadStatus;
using LoadResult = IniLoadResult<NetworkFileValues>;  // missing keys read as "" or off
LoadResult LoadNetworkSettings(const std::string& path);

}  // namespace tolva::g27x
