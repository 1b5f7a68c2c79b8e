#pragma once
// The network settings of the T75 panel in an INI file, section
// "Network setting T75". Saving keeps every other section and key of the file
// and replaces the file in one step, so a failed save leaves the old file whole.

#include <string>

#include "core/settings/ini_section_file.h"
#include "devices/t75/edits_t75.h"

namespace tolva::t75 {

inline constexpr const char* kSettingsSection = "Network setting T75";

// Writes the section; "" on success, otherwise the error's text.
std::string SaveNetworkSettings(const std::string& path, const NetworkFileValues& values);

using LoadStatus = IniLoadStatus;
using LoadResult = IniLoadResult<NetworkFileValues>;  // missing keys read as ""
LoadResult LoadNetworkSettings(const std::string& path);

}  // namespace tolva::t75
