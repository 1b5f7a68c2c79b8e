#include "devices/g27/settings_file_g27.h"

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
#include <utility>
#include <vector>

namespace tolva::g27 {

namespace {

namespace fs = std::filesystem;

// Keys in the order they are written.
std::vector<std::pair<const char*, std::string NetworkFileValues::*>> TextKeys() {
  return {{"Apn", &NetworkFileValues::apn},           {"TCPPort", &NetworkFileValues::tcpPort},
          {"eServer", &NetworkFileValues::server},     {"Password", &NetworkFileValues::password},
          {"Login", &NetworkFileValues::login},        {"Keepalive", &NetworkFileValues::keepAlive},
          {"Timeout", &NetworkFileValues::timeout},    {"Inittime", &NetworkFileValues::initTime},
          {"Wpwrup", &NetworkFileValues::wPwrUp},      {"Pwrdntime", &NetworkFileValues::pwrDnTime},
          {"DevMode", &NetworkFileValues::devMode},    {"Activeport", &NetworkFileValues::activePort}};
}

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

bool BoxValueChecked(const std::string& value) { return !value.empty() && value[0] != '0'; }

std::string SaveNetworkSettings(const std::string& path, const NetworkFileValues& values) {
  CSimpleIniA ini;
  ConfigureIni(ini);
  const fs::path target = PathOf(path);
  std::error_code ec;
  if (fs::exists(target, ec)) {
    std::string error = LoadIni(path, ini);
    if (!error.empty()) return error;
  }
  for (const auto& [key, field] : TextKeys()) ini.SetValue(kSettingsSection, key, (values.*field).c_str());
  ini.SetValue(kSettingsSection, "SMS", values.sms ? "1" : "0");
  ini.SetValue(kSettingsSection, "SMSPin", values.smsPin.c_str());
  ini.SetValue(kSettingsSection, "SIM", values.sim ? "1" : "0");
  ini.SetValue(kSettingsSection, "SIMPin", values.simPin.c_str());
  ini.SetValue(kSettingsSection, "Monitor", values.monitor ? "1" : "0");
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

LoadResult LoadNetworkSettings(const std::string& path) {
  LoadResult result;
  CSimpleIniA ini;
  ConfigureIni(ini);
  result.error = LoadIni(path, ini);
  if (!result.error.empty()) return result;
  if (ini.GetSection(kSettingsSection) == nullptr) {
    result.status = LoadStatus::NoSection;
    return result;
  }
  auto text = [&ini](const char* key) { return std::string(ini.GetValue(kSettingsSection, key, "")); };
  for (const auto& [key, field] : TextKeys()) result.values.*field = text(key);
  result.values.sms = BoxValueChecked(text("SMS"));
  result.values.smsPin = text("SMSPin");
  result.values.sim = BoxValueChecked(text("SIM"));
  result.values.simPin = text("SIMPin");
  result.values.monitor = BoxValueChecked(text("Monitor"));
  result.status = LoadStatus::Loaded;
  return result;
}

}  // namespace tolva::g27
