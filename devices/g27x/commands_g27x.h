#pragma once
// The G27X command set: command names built from their pieces (SIM n in
// front of a key, port n behind it), the port-settings text, what a write
// sends for the changed items, the time zones the modem knows, and the
// masking of secrets in status lines.

#include <array>
#include <string>
#include <vector>

#include "core/settings/port_line.h"
#include "devices/g27x/settings_g27x.h"

namespace tolva::g27x {

inline constexpr const char* kReadErrorPrefix = "При чтении настроек произошла ошибка, команда: ";
inline constexpr const char* kWriteErrorPrefix = "При записи настроек произошла ошибка, команда:";
inline constexpr const char* kLinkLost = "Соединение с устройством разорвано";
inline constexpr const char* kUnknownMode = "Неизвестный режим работы";
inline constexpr int kReadProgressSteps = 34;
inline constexpr int kWriteProgressSteps = 32;

// The per-SIM keys: query text, answer expression and change text.
struct SimKey {
  SimItem item;
  const char* query;       // "APN?"
  const char* expression;  // "APN: *(.+)"
  const char* change;      // "APN="
};
// In the order the read asks them (the PIN first).
const std::array<SimKey, kSimItemCount>& SimKeysInReadOrder();
const SimKey& SimKeyOf(SimItem item);

std::string SimQuery(int sim, SimItem item);       // "AT$SIM2APN?"
std::string SimExpression(int sim, SimItem item);  // "SIM2APN: *(.+)"
std::string SimChange(int sim, SimItem item);      // "AT$SIM2APN="

std::string ProfileQuery(int port);       // "AT$PROFILE1?"
std::string ProfileExpression(int port);  // "PROFILE1: *(.+)"
std::string PortQuery(int port);          // "AT$PORT1?"
std::string PortExpression(int port);     // "PORT1: ?([0-9]+),([0-9]+),(N|E|O),([0-9]+),([0-9]+),([0-9]+)"
std::string TcpPortQuery(int port);       // "AT$TCPPORT1?"
std::string TcpPortExpression(int port);  // "TCPPORT1: *(.+)"

// The operating modes by list index.
inline constexpr std::array<const char*, 4> kModeKeywords{"TNET", "TCPCLIENT", "TCPSERVER", "MODEM"};
inline constexpr std::array<const char*, 4> kModeNames{"ТОЛВА-Net", "Клиент", "Сервер", "Модем"};
// The list index of a mode keyword, 0 for any other text.
int ModeIndexOf(const std::string& keyword);

// The time zones of the panel's list.
struct TimeZone {
  const char* abbreviation;
  const char* city;
  const char* posix;
  int offset;
};
const std::array<TimeZone, 15>& TimeZones();
// The row of a POSIX text (exact comparison), -1 when the table lacks it.
int TimeZoneRow(const std::string& posix);
// "Москва (-3)".
std::string TimeZoneItem(const TimeZone& zone);

// What a port's lists show when the write starts (-1 without a selection).
using PortSelection = MeterPortChoice;

// Everything a write sends, taken when it starts.
struct WriteInput {
  TSettingsG27X edited;
  TSettingsG27X current;  // as read: the old values the provisioning journal shows
  ChangeFlags flags{};
  std::array<PortSelection, 2> ports{};
};

struct WritePlan {
  std::vector<std::string> commands;
  bool unknownMode = false;  // the mode's index is none of the four: nothing is sent
};

// The commands of a write, in the order of the flags; no save command.
WritePlan BuildWriteCommands(const WriteInput& input);

// A command with the value of a secret (password, PIN) replaced, for status lines.
std::string MaskSecrets(const std::string& command);

}  // namespace tolva::g27x
