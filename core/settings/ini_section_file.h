#pragma once
// One section of a settings file (INI) of a panel. Saving rewrites only that
// section's keys and keeps every other line of the file byte for byte; it
// replaces the file in one step, so a failed save leaves the old file whole,
// and keeps the file's mode, owner and links. A new file is readable by its
// owner only: it holds passwords. Paths and values are UTF-8.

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

  // The key's value (its name in any ASCII case), or "" when the section lacks it.
  std::string Text(const std::string& key) const;
  bool Has(const std::string& key) const;
};

// A panel's section read into its values (missing keys read as empty), as a
// family's settings file gives it.
template <class Values>
struct IniLoadResult {
  IniLoadStatus status = IniLoadStatus::Failed;
  Values values;
  std::string error;
};

IniSectionRead LoadIniSection(const std::string& path, const std::string& section);
// The same for a file's text already read (never Failed). Lines end at LF,
// CR LF or CR; ";" and "#" begin comment lines; names and values are trimmed
// and names match without regard to ASCII case; every copy of the section
// counts, and a key given twice reads as its last value.
IniSectionRead ReadIniSectionText(const std::string& text, const std::string& section);

// Writes the entries, in their order, into the section; "" on success,
// otherwise the error's text (also for a read-only file, which stays as it is).
std::string SaveIniSection(const std::string& path, const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries);

// The text of an INI file with the entries written into the section: a key
// the section holds keeps its line's place (later copies of it are dropped),
// a new key follows the section's last key, a missing section is appended.
// Section and key names match without regard to case, as the reader does.
// Every other line stays as it was; new lines take the file's line ending.
std::string WriteIniSectionText(const std::string& text, const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& entries);

// A box value: empty or beginning with "0" is unchecked, anything else checked.
bool BoxValueChecked(const std::string& value);
inline const char* BoxValue(bool checked) { return checked ? "1" : "0"; }

}  // namespace tolva
