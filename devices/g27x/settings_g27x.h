#pragma once
// The settings record of the G27X dual-SIM modem, the change flags the panel
// keeps against it, and the firmware numbers its password masking goes by.

#include <array>
#include <cstdint>
#include <string>

namespace tolva::g27x {

// One meter port.
struct TSettingsPort {
  int32_t Device = -1;    // item of the port's meter list to show (preset index)
  int32_t Profile = -1;   // 99: line parameters set by hand
  int32_t Speed = -1;
  int32_t DataBits = -1;
  int32_t StopBits = -1;
  int32_t Interval = -1;
  int32_t TimeOut = -1;
  std::string Parity;     // "N", "E" or "O"
  std::string TcpPort;

  bool operator==(const TSettingsPort&) const = default;
};

// One SIM card.
struct TSettingsSim {
  std::string SimPinOut;  // the PIN setting to send
  std::string SimPin;     // "ENABLED" or "DISABLED" as read
  std::string Apn;
  std::string Login;
  std::string Password;
  std::string TnetServer;
  std::string SntpServer;
  std::string Tcp1;
  std::string Tcp2;
  std::string Tcp3;
  std::string Tcp4;

  bool operator==(const TSettingsSim&) const = default;
};

// The whole configuration; a default-constructed record is the empty record.
struct TSettingsG27X {
  std::string Imei;
  std::string Version;
  std::string Hw;
  std::string VersionNote;
  std::string DevMode;
  std::string KeepAlive;
  std::string CTimeout;
  std::string SmsPinOut;
  std::string SmsPin;     // "ENABLED", "DISABLED" or "UNKNOWN"
  std::string TzData;     // POSIX form, "MSK-3"
  std::array<TSettingsPort, 2> Ports{};
  int32_t SimCount = 2;
  std::array<TSettingsSim, 2> Sims{};
  int32_t DevModeIndex = 0;  // 0 TNET, 1 TCP client, 2 TCP server, 3 modem

  bool operator==(const TSettingsG27X&) const = default;
};

// The 29 change flags in the order the panel and the write share.
inline constexpr int kFlagDevMode = 0;
inline constexpr int kFlagKeepAlive = 1;
inline constexpr int kFlagCTimeout = 2;
inline constexpr int kFlagTzData = 3;
inline constexpr int kFlagSmsPin = 4;
// Per SIM, in this order from kFlagSim1 / kFlagSim2.
enum SimItem { kSimApn, kSimLogin, kSimPassword, kSimTnet, kSimSntp, kSimTcp1, kSimTcp2, kSimTcp3, kSimTcp4,
               kSimPin, kSimItemCount };
inline constexpr int kFlagSim1 = 5;
inline constexpr int kFlagSim2 = 15;
inline constexpr int kFlagPort1 = 25;
inline constexpr int kFlagTcpPort1 = 26;
inline constexpr int kFlagPort2 = 27;
inline constexpr int kFlagTcpPort2 = 28;
inline constexpr int kChangeFlagCount = 29;

using ChangeFlags = std::array<bool, kChangeFlagCount>;
// One invalid flag per item (items without a rule never set theirs).
using InvalidFlags = std::array<bool, kChangeFlagCount>;

inline int SimFlag(int sim, SimItem item) { return (sim == 1 ? kFlagSim1 : kFlagSim2) + item; }
inline int PortFlag(int port) { return port == 1 ? kFlagPort1 : kFlagPort2; }
inline int TcpPortFlag(int port) { return port == 1 ? kFlagTcpPort1 : kFlagTcpPort2; }
// The SIM (1, 2) of a per-SIM flag, 0 for any other.
int SimOfFlag(int flag);

// The text field of a text item (nullptr for the mode, the time zone's list,
// the PINs and the ports' lines).
std::string* TextFieldOf(TSettingsG27X& settings, int flag);
const std::string* TextFieldOf(const TSettingsG27X& settings, int flag);

// A firmware version as four numbers. Each read owns the one it goes by: a
// process may read several modems at once, each with its own firmware.
using VersionNumbers = std::array<int, 4>;
// Before any read has found a well-formed version.
inline constexpr VersionNumbers kUnknownFirmware{0, 0, 0, 0};

// The firmware from which the modem shows a set password as asterisks.
inline constexpr VersionNumbers kMaskingFirmware{7, 2, 6, 6435};
// Compared number by number from the left.
bool OlderThan(const VersionNumbers& version, const VersionNumbers& than);

}  // namespace tolva::g27x
