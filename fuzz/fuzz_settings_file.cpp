// A settings file: reading a panel's section, and writing it into whatever
// the file held. What is written must read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/ini_section_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* section = "Network setting G27";
  tolva::ReadIniSectionText(text, section);
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"Apn", "internet.tolva"}, {"Password", "p=ss;#x"}, {"SMS", "1"}};
  const std::string written = tolva::WriteIniSectionText(text, section, entries);
  const tolva::IniSectionRead back = tolva::ReadIniSectionText(written, section);
  if (back.status != tolva::IniLoadStatus::Loaded) std::abort();
  for (const auto& [key, value] : entries) {
    if (back.Text(key) != value) std::abort();
  }
  return 0;
}
