#pragma once
// One section of a settings file (INI) of a panel. Saving keeps every other
// section and key of the file and replaces the file in one step, so a failed
// save leaves the old file whole. Paths and values are UTF-8.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tolva {

enum class IniLoadStatus { Loaded, NoSection, Failed };

struct IniSectionRead {
  IniLoadStatus status = IniLoadStatus::Failed;
  std::map<std::string, std::string> values;  // only the keys the section holds
  std::string error;                          // the error's text when Failed

  // The key's value, or "" when the section lacks it.
  std::string Text(const std::string& key) const;
  bool Has(const std::string& key) const { return values.count(key) != 0; }
};

IniSectionRead LoadIniSection(const std::string& path, const std::string& section);

// Writes the entries, in their order, into the section; "" on success,
// otherwise the error's text.
std::string SaveIniSection(const std::string& path, const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries);

// A box value: empty or beginning with "0" is unchecked, anything else checked.
bool BoxValueChecked(const std::string& value);
inline const char* BoxValue(bool checked) { return checked ? "1" : "0"; }

}  // namespace tolva
