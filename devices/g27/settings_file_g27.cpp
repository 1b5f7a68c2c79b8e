#include "devices/g27/settings_file_g27.h"

// Values stay the UTF-8 bytes they are; CSimpleIniA needs no wide-character converter.
#define SI_NO_CONVERSION
// Debian's header keeps the member definitions behind this switch; this file instantiates them.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

namespace tolva::g27 {

namespace {

// Keys in the order they are written.
std::vector<std::pair<const char*, std::string NetworkFileValues::*>> TextKeys() {
  return {{"Apn", &NetworkFileValues::apn},           {"TCPPort", &NetworkFileValues::tcpPort},
          {"eServer", &NetworkFileValues::server},     {"Password", &NetworkFileValues::password},
          {"Login", &NetworkFileValues::login},        {"Keepalive", &NetworkFileValues::keepAlive},
          {"Timeout", &NetworkFileValues::timeout},    {"Inittime", &NetworkFileValues::initTime},
          {"Wpwrup", &NetworkFileValues::wPwrUp},      {"Pwrdntime", &NetworkFileValues::pwrDnTime},
          {"DevMode", &NetworkFileValues::devMode},    {"Activeport", &NetworkFileValues::activePort}};
}

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

std::string ReadError(SI_Error rc, const std::string& path) {
  if (rc == SI_FILE) return ErrnoText("Не удалось прочитать файл", path);
  return "Не удалось разобрать файл \"" + path + "\"";
}

void ConfigureIni(CSimpleIniA& ini) {
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);  // "Key=Value", as other INI readers expect
}

std::string TempPathBeside(const std::filesystem::path& target) {
  std::random_device seed;
  return (target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(seed())))
      .string();
}

}  // namespace

bool BoxValueChecked(const std::string& value) { return !value.empty() && value[0] != '0'; }

std::string SaveNetworkSettings(const std::string& path, const NetworkFileValues& values) {
  CSimpleIniA ini;
  ConfigureIni(ini);
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    SI_Error rc = ini.LoadFile(path.c_str());
    if (rc < 0) return ReadError(rc, path);
  }
  for (const auto& [key, field] : TextKeys()) ini.SetValue(kSettingsSection, key, (values.*field).c_str());
  ini.SetValue(kSettingsSection, "SMS", values.sms ? "1" : "0");
  ini.SetValue(kSettingsSection, "SMSPin", values.smsPin.c_str());
  ini.SetValue(kSettingsSection, "SIM", values.sim ? "1" : "0");
  ini.SetValue(kSettingsSection, "SIMPin", values.simPin.c_str());
  ini.SetValue(kSettingsSection, "Monitor", values.monitor ? "1" : "0");

  const std::filesystem::path target(path);
  const std::string temp = TempPathBeside(target);
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) return ErrnoText("Не удалось записать файл", path);
  SI_Error rc = ini.SaveFile(out, false);
  bool written = rc >= 0 && std::fflush(out) == 0 && !std::ferror(out);
  int savedErrno = errno;
  written = (std::fclose(out) == 0) && written;
  if (!written) {
    std::remove(temp.c_str());
    errno = savedErrno;
    return ErrnoText("Не удалось записать файл", path);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    savedErrno = errno;
    std::remove(temp.c_str());
    errno = savedErrno;
    return ErrnoText("Не удалось заменить файл", path);
  }
  return {};
}

LoadResult LoadNetworkSettings(const std::string& path) {
  LoadResult result;
  CSimpleIniA ini;
  ConfigureIni(ini);
  SI_Error rc = ini.LoadFile(path.c_str());
  if (rc < 0) {
    result.error = ReadError(rc, path);
    return result;
  }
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
