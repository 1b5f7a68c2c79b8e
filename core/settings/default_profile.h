#pragma once
// The default network profile: read once at start-up from a read-only place
// (the registry key Software\TolvaTech\System on Windows, a system file
// elsewhere), never written.

#include <map>
#include <optional>
#include <string>

namespace tolva {

struct DefaultProfileRecord {
  std::string word = "tolva";  // "tolva" or "custom"
  std::string apn;
  std::string keepAlive;
  std::string server1;
  std::string server2;
  std::string login;
  std::string password;
  std::string tcpPort;
};

// The maker's built-in profile (servers already normalised).
DefaultProfileRecord BuiltInProfile();

// Builds the profile from the values of the key. nullopt: the key could not
// be opened. The key's default value is under the name "" ; a missing value reads as empty.
DefaultProfileRecord ProfileFromValues(const std::optional<std::map<std::string, std::string>>& values);

// "1.2.30.4" -> "001.002.030.004". An address that is not four numeric parts is kept as it stands.
std::string NormaliseServerAddress(const std::string& address);

// Reads the system's key or file. The path of the file on non-Windows systems.
std::string DefaultProfilePath();
std::optional<std::map<std::string, std::string>> ReadProfileValues();
std::optional<std::map<std::string, std::string>> ReadProfileFile(const std::string& path);

// Reads the system's profile; the program-wide value below is set once at start.
DefaultProfileRecord LoadDefaultProfile();

}  // namespace tolva
