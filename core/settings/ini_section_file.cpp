#include "core/settings/ini_section_file.h"

// Values stay the UTF-8 bytes they are; CSimpleIniA needs no wide-character converter.
#define SI_NO_CONVERSION
// Debian's header keeps the member definitions behind this switch; this file instantiates them.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace tolva {

namespace {

namespace fs = std::filesystem;

// Paths arrive as UTF-8 (also on Windows, where a narrow path would be taken as ANSI).
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Describe(const std::string& what, const std::string& path, const std::string& reason) {
  return what + " \"" + path + "\": " + reason;
}

void ConfigureIni(CSimpleIniA& ini) {
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);  // "Key=Value", as other INI readers expect
}

// Reads and parses the file; "" on success, otherwise the error's text.
std::string LoadIni(const std::string& path, CSimpleIniA& ini) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return Describe("Не удалось открыть файл", path, std::strerror(errno));
  std::stringstream data;
  data << in.rdbuf();
  if (in.bad()) return Describe("Не удалось прочитать файл", path, std::strerror(errno));
  if (ini.LoadData(data.str()) < 0) return Describe("Не удалось разобрать файл", path, "не INI");
  return {};
}

fs::path TempPathBeside(const fs::path& target) {
  std::random_device seed;
  return target.parent_path() / (u8"." + target.filename().u8string() + u8".tmp" +
                                 fs::path(std::to_string(seed())).u8string());
}

}  // namespace

std::string IniSectionRead::Text(const std::string& key) const {
  const auto found = values.find(key);
  return found == values.end() ? std::string() : found->second;
}

bool BoxValueChecked(const std::string& value) { return !value.empty() && value[0] != '0'; }

IniSectionRead LoadIniSection(const std::string& path, const std::string& section) {
  IniSectionRead result;
  CSimpleIniA ini;
  ConfigureIni(ini);
  result.error = LoadIni(path, ini);
  if (!result.error.empty()) return result;
  const CSimpleIniA::TKeyVal* keys = ini.GetSection(section.c_str());
  if (keys == nullptr) {
    result.status = IniLoadStatus::NoSection;
    return result;
  }
  for (const auto& [key, value] : *keys) result.values[key.pItem] = value;
  result.status = IniLoadStatus::Loaded;
  return result;
}

std::string SaveIniSection(const std::string& path, const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
  CSimpleIniA ini;
  ConfigureIni(ini);
  const fs::path target = PathOf(path);
  std::error_code ec;
  if (fs::exists(target, ec)) {
    std::string error = LoadIni(path, ini);
    if (!error.empty()) return error;
  }
  for (const auto& [key, value] : entries) ini.SetValue(section.c_str(), key.c_str(), value.c_str());
  std::string text;
  if (ini.Save(text, false) < 0) return Describe("Не удалось записать файл", path, "ошибка формирования");

  // Written beside the target and put in its place in one step: a failure leaves the old file whole.
  const fs::path temp = TempPathBeside(target);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return Describe("Не удалось записать файл", path, std::strerror(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      const std::string reason = std::strerror(errno);
      out.close();
      fs::remove(temp, ec);
      return Describe("Не удалось записать файл", path, reason);
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Describe("Не удалось заменить файл", path, ec.message());
  }
  return {};
}

}  // namespace tolva
