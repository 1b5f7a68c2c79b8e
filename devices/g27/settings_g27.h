#pragma once
// The settings record of the G27, G27Nano and H48 modems, the change flags the
// panel keeps against it, and how the firmware version decides which commands
// a modem understands.

#include <array>
#include <optional>
#include <string>

#include "core/link/answer_text.h"

namespace tolva::g27 {

// Every configurable value as the modem gives it; "empty" is -1 / "".
struct TSettingsG27 {
  std::string Imei;
  std::string Version;
  int Device1 = -1;
  int Profile1 = -1;
  int Speed1 = -1;
  int DataBits1 = -1;
  int StopBits1 = -1;
  int Interval1 = -1;
  int TimeOut1 = -1;
  std::string Parity1;
  int Device2 = -1;
  int Profile2 = -1;
  int Speed2 = -1;
  int DataBits2 = -1;
  int StopBits2 = -1;
  int Interval2 = -1;
  int TimeOut2 = -1;
  std::string Parity2;
  std::string Apn;
  std::string Server;
  std::string KeepAlive;
  std::string Login;
  std::string Password;
  std::string CTimeout;
  std::string TcpPort;
  std::string DevMode;
  std::string WPwrUp;
  std::string InitTime;
  std::string PwrDnTime;
  std::string SmsPinOut;
  std::string SmsPin;
  std::string SimPinOut;
  std::string SimPin;
  std::string ActPort;
  std::string Monitor;

  bool operator==(const TSettingsG27&) const = default;
};

// The change flags, in the order the panel and the write share.
enum ChangeFlag {
  kFlagPort1,
  kFlagPort2,
  kFlagApn,
  kFlagServer,
  kFlagKeepAlive,
  kFlagLogin,
  kFlagPassword,
  kFlagCTimeout,
  kFlagTcpPort,
  kFlagDevMode,
  kFlagWPwrUp,
  kFlagInitTime,
  kFlagPwrDnTime,
  kFlagSmsPin,
  kFlagSimPin,
  kFlagActPort,
  kFlagMonitor,
  kChangeFlagCount
};
using ChangeFlags = std::array<bool, kChangeFlagCount>;

// The four numbers of a firmware version, "5.3.4724.26034".
using VersionNumbers = std::array<int, 4>;

// The version a read assumes when the modem gives none: older than every threshold.
inline constexpr VersionNumbers kUnknownVersion{0, 0, 0, 0};

// Splits the part after "VERSION:" into four whole numbers. nullopt when a
// part is not a number; fewerParts is set when there are not four parts.
std::optional<VersionNumbers> ParseVersionNumbers(const std::string& text, bool& fewerParts);

// 1 newer than the model's threshold, 0 equal, -1 older; always 1 for the H48.
int FirmwareState(const VersionNumbers& version, int bannerCode);

// Parses a whole decimal number (optional sign), the whole text; nullopt otherwise.
using ::tolva::ParseWholeNumber;

}  // namespace tolva::g27
