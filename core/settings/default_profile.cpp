#include "core/settings/default_profile.h"
#include "core/settings/input_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <string_view>
#include <vector>

// Values stay the UTF-8 bytes they are; CSimpleIniA needs no wide-character converter.
#define SI_NO_CONVERSION
// Debian's header keeps the member definitions behind this switch.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace tolva {

namespace {

// The maker's servers. The backup address is written with a two-digit zero
// octet, as the maker writes it; both are normalised before use.
constexpr const char* kBuiltInServer1 = "192.0.2.20";
constexpr const char* kBuiltInServer2 = "192.00.2.21";

constexpr const char* kDefaultValueName = "";  // the key's unnamed value

// The seven named values of the key, in the order they are read.
constexpr std::array<const char*, 7> kValueNames = {"APN",   "Keep_Alive", "Server1", "Server2",
                                                    "Login", "Password",   "TcpPort"};

std::string ValueOf(const std::map<std::string, std::string>& values, const std::string& name) {
  const auto it = values.find(name);
  return it == values.end() ? std::string() : it->second;
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The value name a file key stands for; "Profile" is the key's unnamed value.
// Matching ignores case, as registry value names do. nullopt: not ours.
std::optional<std::string> ValueNameOfFileKey(std::string_view key) {
  if (EqualsIgnoringCase(key, "Profile")) return std::string(kDefaultValueName);
  for (const char* name : kValueNames) {
    if (EqualsIgnoringCase(key, name)) return std::string(name);
  }
  return std::nullopt;
}

#ifdef _WIN32

std::string Utf8FromWide(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// A REG_SZ value as UTF-8; nullopt when it is missing or of another type.
std::optional<std::string> ReadStringValue(HKEY key, const std::string& name) {
  const std::wstring wideName = WideFromUtf8(name);
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  // One spare character: a stored string need not end with its terminator.
  std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  DWORD capacity = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(buffer.data()), &capacity) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  buffer.resize(capacity / sizeof(wchar_t));
  const auto terminator = buffer.find(L'\0');
  if (terminator != std::wstring::npos) buffer.resize(terminator);
  return Utf8FromWide(buffer);
}

std::optional<std::map<std::string, std::string>> ReadRegistryKey(REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\TolvaTech\\System", 0, KEY_READ | view,
                    &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  if (auto value = ReadStringValue(key, kDefaultValueName)) values[kDefaultValueName] = *value;
  for (const char* name : kValueNames) {
    if (auto value = ReadStringValue(key, name)) values[name] = *value;
  }
  RegCloseKey(key);
  return values;
}

#endif

}  // namespace


DefaultProfileRecord BuiltInProfile() {
  DefaultProfileRecord profile;
  profile.word = "tolva";
  profile.apn = "TOLVA.DV";
  profile.keepAlive = "30";
  profile.server1 = NormaliseServerAddress(kBuiltInServer1);
  profile.server2 = NormaliseServerAddress(kBuiltInServer2);
  profile.tcpPort = "6502";
  return profile;
}

DefaultProfileRecord ProfileFromValues(
    const std::optional<std::map<std::string, std::string>>& values) {
  if (!values) return BuiltInProfile();

  const std::string word = ValueOf(*values, kDefaultValueName);
  if (word.empty() || word == "tolva") return BuiltInProfile();

  DefaultProfileRecord profile;
  profile.word = "custom";
  profile.apn = ValueOf(*values, "APN");
  profile.keepAlive = ValueOf(*values, "Keep_Alive");
  profile.server1 = NormaliseServerAddress(ValueOf(*values, "Server1"));
  profile.server2 = NormaliseServerAddress(ValueOf(*values, "Server2"));
  profile.login = ValueOf(*values, "Login");
  profile.password = ValueOf(*values, "Password");
  profile.tcpPort = ValueOf(*values, "TcpPort");
  return profile;
}

// Only four numeric parts can be padded octet by octet; anything else (a host
// name, a short or empty address) is passed on unchanged for the device to judge.
std::string NormaliseServerAddress(const std::string& address) {
  std::vector<std::string> parts = Split(address, '.');
  if (parts.size() != 4 || !std::all_of(parts.begin(), parts.end(), IsDigits)) return address;

  std::string normalised;
  for (std::string& part : parts) {
    if (part.size() == 1) part.insert(0, "00");
    if (part.size() == 2) part.insert(0, "0");
    if (!normalised.empty()) normalised += '.';
    normalised += part;
  }
  return normalised;
}

std::string DefaultProfilePath() {
#ifdef _WIN32
  return "HKEY_LOCAL_MACHINE\\Software\\TolvaTech\\System";
#else
  return "/etc/tolva/system.conf";
#endif
}

std::optional<std::map<std::string, std::string>> ReadProfileValues() {
#ifdef _WIN32
  // A 32-bit installer on 64-bit Windows writes into the 32-bit view.
  if (auto values = ReadRegistryKey(0)) return values;
  return ReadRegistryKey(KEY_WOW64_32KEY);
#else
  return ReadProfileFile(DefaultProfilePath());
#endif
}

// The file stands in for the registry key: "Name=value" lines with the key's
// value names, "Profile=" for its unnamed value. SimpleIni drops comment lines,
// the BOM and the spaces around names and values; section headers only group,
// so every section is read. Each occurrence is kept (multikey) so that the
// last one in the file wins, whichever section it stands in.
std::optional<std::map<std::string, std::string>> ReadProfileFile(const std::string& path) {
  // A folder, a pipe or a huge file is no profile.
  const InputFile file = ReadInputFile(path, kSettingsFileLimit);
  if (!file.bytes) return std::nullopt;
  const std::string& text = *file.bytes;

  CSimpleIniA ini(/*utf8=*/true, /*multiKey=*/true, /*multiLine=*/false);
  if (ini.LoadData(text) < 0) return std::nullopt;

  struct Occurrence {
    int order;
    std::string name;
    std::string value;
  };
  std::vector<Occurrence> occurrences;
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  for (const auto& section : sections) {
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(section.pItem, keys);
    for (const auto& key : keys) {
      const auto name = ValueNameOfFileKey(key.pItem);
      if (!name) continue;
      CSimpleIniA::TNamesDepend values;
      ini.GetAllValues(section.pItem, key.pItem, values);
      for (const auto& value : values) occurrences.push_back({value.nOrder, *name, value.pItem});
    }
  }
  std::sort(occurrences.begin(), occurrences.end(),
            [](const Occurrence& a, const Occurrence& b) { return a.order < b.order; });
  std::map<std::string, std::string> found;
  for (Occurrence& occurrence : occurrences) found[occurrence.name] = std::move(occurrence.value);
  return found;
}

DefaultProfileRecord LoadDefaultProfile() {
  return ProfileFromValues(ReadProfileValues());
}

}  // namespace tolva
