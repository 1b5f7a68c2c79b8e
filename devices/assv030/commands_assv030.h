#pragma once
// The ASSV030 core command set: which meter entry a read shows, what a write
// sends for the changed items, and the value texts the adapter takes.

#include "core/ops/modem_operation.h"
#include <string>
#include <vector>

#include "core/settings/port_line.h"
#include "devices/assv030/settings_assv030.h"

namespace tolva::assv030 {

inline constexpr const char* kReadErrorPrefix = "При чтении настроек произошла ошибка, команда: ";
inline constexpr const char* kWriteErrorPrefix = "При записи настроек произошла ошибка, команда: ";
inline constexpr const char* kLinkLost = "Соединение с устройством разорвано";
inline constexpr const char* kSaveCommand = "AT$SAVE";
inline constexpr int kSavePauseMs = 10000;

// The meter entry a read shows: preset p when the adapter keeps profile p
// (0 < p < 99, a meter-list item) and its port has exactly preset p's values;
// otherwise lastMeterIndex ("Расширенные настройки"). Throws AnswerError when
// a port value it compares is not a number.
struct MeterChoice {
  int index;
  bool preset;  // a preset matched: the port lists stay locked
};
MeterChoice ChooseMeter(const TSettingsASSV30& read, int lastMeterIndex);

// What the port lists show when the write starts (indices, -1 without a selection).
struct PortSelection : PortListChoice {
  int lastMeterIndex = -1;  // the list's last item; -1: the preset table's
};

// The subscriber number as the adapter takes it: "+7(916)123-45-67" ->
// "+79161234567"; empty when nothing but "+7" is left.
std::string AbonentForDevice(const std::string& shown);
// The subscriber server with blanks as zeros; empty for an untouched mask.
std::string AbonServerForDevice(const std::string& shown);

// Everything a write sends, taken from the panel when it starts.
struct WriteInput {
  TSettingsASSV30 edited;
  TSettingsASSV30 current;  // the login and password read are sent again
  ChangeFlags flags;
  PortSelection port;
};

// The items to send in the adapter's order, each with its place on the
// progress bar (1..9, 11..14); "AT$SAVE" is not among them.
std::vector<WriteCommand> BuildWriteCommands(const WriteInput& input);

}  // namespace tolva::assv030
