/*
 * Saves and loads the panel's four network values as one INI section. Keys pairs each INI key with
 * its field. Save turns those pairs into key/value entries for SaveIniSection, and load fills each
 * field from the section's text.
 */
#include "devices/t75/settings_file_t75.h"

#include <utility>
#include <vector>

#include "core/settings/ini_section_file.h"

namespace tolva::t75 {

namespace {

// Keys in the order they are written and loaded.
std::vector<std::pair<const char*, std::string NetworkFileValues::*>> Keys() {
  return {{"Mode", &NetworkFileValues::mode},
          {"Band", &NetworkFileValues::band},
          {"Power", &NetworkFileValues::power},
          {"AccessKey", &NetworkFileValues::accessKey}};
}

}  // namespace

std::string SaveNetworkSettings(const std::string& path, const NetworkFileValues& values) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [key, field] : Keys()) entries.emplace_back(key, values.*field);
  return SaveIniSection(path, kSettingsSection, entries);
}

LoadResult LoadNetworkSettings(const std::string& path) {
  LoadResult result;
  const IniSectionRead read = LoadIniSection(path, kSettingsSection);
  result.error = read.error;
  if (read.status != IniLoadStatus::Loaded) {
    // Any other status that is not Loaded counts as a failure; the error text is passed on in
    // every case.
    result.status = read.status == IniLoadStatus::NoSection ? LoadStatus::NoSection : LoadStatus::Failed;
    return result;
  }
  for (const auto& [key, field] : Keys()) result.values.*field = read.Text(key);
  result.status = LoadStatus::Loaded;
  return result;
}

}  // namespace tolva::t75
