#pragma once
// The G27-family command set: what the write sends for the changed items, the
// port-settings text, the rules of the editable fields, and the masking of
// secrets in status lines.

#include "core/ops/modem_operation.h"
#include <string>
#include <vector>

#include "core/settings/port_line.h"
#include "devices/g27/settings_g27.h"

namespace tolva::g27 {

inline constexpr const char* kReadErrorPrefix = "При чтении настроек произошла ошибка, команда: ";
inline constexpr const char* kWriteErrorPrefix = "При записи настроек произошла ошибка, команда:";
inline constexpr const char* kLinkLost = "Соединение с устройством разорвано";
inline constexpr const char* kSaveCommand = "AT$SAVE";
inline constexpr int kProgressSteps = 21;

// What a port's lists show when the write starts (list indices, -1 without a selection).
using PortSelection = MeterPortChoice;

// Everything the write needs, taken from the panel when it starts.
struct WriteInput {
  TSettingsG27 current;
  TSettingsG27 edited;
  ChangeFlags flags{};
  PortSelection port1;
  PortSelection port2;
};

// The commands of a write in their order, ending with "AT$SAVE", each with
// the progress position shown before it.
std::vector<WriteCommand> BuildWriteCommands(const WriteInput& input, int bannerCode);

// The command with the value of a secret setting replaced, for status lines.
std::string MaskSecrets(const std::string& text);

// Field rules of the panel (checked only for changed fields).
bool IsValidKeepAlive(const std::string& text);  // whole number, not above 65535
bool IsValidNonZeroNumber(const std::string& text);  // as above, and not 0
bool IsValidPin(const std::string& text);        // exactly 4 characters, not "0000"
// Every value goes inside a command: none may hold a control character.
bool IsSendableValue(const std::string& text);
bool IsValidRequiredValue(const std::string& text);  // sendable and not empty (APN, server)

}  // namespace tolva::g27
