#pragma once
// The T75 command set: what a write sends for the changed items, and the
// port-settings text.

#include <string>
#include <vector>

#include "core/ops/modem_operation.h"
#include "core/settings/port_line.h"
#include "devices/t75/settings_t75.h"

namespace tolva::t75 {

inline constexpr const char* kReadErrorPrefix = "При чтении настроек произошла ошибка, команда: ";
inline constexpr const char* kWriteErrorPrefix = "При записи настроек произошла ошибка, команда: ";
inline constexpr const char* kLinkLost = "Соединение с устройством разорвано";
inline constexpr const char* kSaveCommand = "AT$SAVE";

// The operating modes and frequency bands as the panel's lists name them.
inline constexpr const char* kModeNames[] = {"ROUTER", "CANPROXY", "RS485", "MONITOR"};
inline constexpr const char* kBandNames[] = {"1) 864-865МГц", "2) 866-868МГц", "3) 868.7-869.2МГц"};
inline constexpr int kModeCount = 4;
inline constexpr int kBandCount = 3;

// What the port lists show when the write starts (indices, -1 without a selection).
using PortSelection = PortListChoice;

// Everything a write sends, taken from the panel when it starts.
struct WriteInput {
  TSettingsT75 edited;
  TSettingsT75 current;  // as read: the old values the provisioning journal shows
  ChangeFlags flags;
  PortSelection port;
};

// The flagged settings in the modem's order, each with its place (1..5) for
// the progress bar once it was answered; "AT$SAVE" is not among them.
std::vector<WriteCommand> BuildWriteCommands(const WriteInput& input);

}  // namespace tolva::t75
