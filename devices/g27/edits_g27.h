#pragma once
// The rules of the G27-family settings as a person edits them: what counts
// as a change against the last read, what is invalid, when a write may start,
// and how settings given as text (key=value pairs or a settings file) are
// taken. The panel and the command line share them.

#include <map>
#include <string>

#include "core/link/model_codes.h"
#include "core/settings/edit_records.h"
#include "devices/g27/commands_g27.h"
#include "devices/g27/settings_file_g27.h"

namespace tolva::g27 {

// Port n's line, meter and profile in a record.
struct PortValues {
  int device, profile, speed, bits, stop;
  const std::string& parity;
};
PortValues PortValuesOf(const TSettingsG27& s, int port);

// The records and flags a panel keeps, both flags by ChangeFlag. Each
// Change... applies one control's new value as that control's handler does.
struct G27Edits : EditRecords<TSettingsG27, ChangeFlags> {
  // A text field (APN, server, keep-alive, times, TCP port, login, password).
  void ChangeText(ChangeFlag flag, const std::string& text);
  // A PIN check box and its PIN: kFlagSimPin or kFlagSmsPin.
  void ChangePin(ChangeFlag flag, bool checked, const std::string& text);
  void ChangeMonitor(bool checked);
  // The mode list's index; nothing changes while the read gave no mode.
  void ChangeMode(int index);
  // The active-port list's index (-1 without a selection) under the mode
  // list's index; only the client and server modes write it.
  void ChangeActivePort(int modeIndex, int index);
  // Port n's meter list chose item index of a list whose last item is last
  // ("Расширенные настройки"). keepsProfile: the modem keeps port 1's TCP
  // port where the profile would be, so no profile is written for it.
  void ChangeMeter(int port, int index, int last, bool keepsProfile);
  // Port n's lists (list indices) after a change of a line parameter.
  void ChangePortLists(int port, int speedIndex, int bitsIndex, int stopIndex, int parityIndex, int meterIndex,
                       bool keepsProfile);

  void ClearFlags();
  // Defaults everywhere, every flag cleared.
  void ResetSettings();
  // A write may start: the meters chosen (MetersChosen), something changed, nothing invalid.
  bool CanWrite(Model selected, int meter1Index, int meter2Index) const;
};

// Keys are the record's field names: Apn, Server, KeepAlive, Login, Password,
// CTimeout, TcpPort, DevMode, WPwrUp, InitTime, PwrDnTime, ActPort, Monitor,
// SimPin, SmsPin ("0" switches the check off, four characters switch it on),
// Profile1/Profile2 (a preset index) and Port1/Port2 ("9600,8,N,1", set by hand).
using TextSettings = std::map<std::string, std::string>;

struct EditResult {
  WriteInput input;
  std::string error;  // empty when every value was taken
};

// Only values that differ from current are flagged. Unsupported or invalid values are errors.
EditResult ApplyTextSettings(const TSettingsG27& current, int bannerCode, int firmwareState,
                             const TextSettings& values);

// Whether the write has anything to send; without a change the panel's write
// button stays off and nothing (not even the PPP pair or "AT$SAVE") is sent.
bool AnyChange(const WriteInput& input);

// The rule a changed text value must pass (APN, server, keep-alive, times,
// TCP port, login, password), as the panel checks the field and the command
// line the value; nullptr for a flag without a text rule.
using TextRule = bool (*)(const std::string&);
TextRule RuleOfField(ChangeFlag flag);

// A PIN check as its box and edit stand, against the state the modem told
// ("ENABLED", "DISABLED", for the SMS PIN also "UNKNOWN"): whether it is a
// change, what the write sends ("0" switches the check off) and whether the
// PIN given is unusable. The panel and the command line decide alike.
struct PinEdit {
  bool changed = false;
  std::string send;
  bool invalid = false;
};
PinEdit DecidePin(const std::string& stateRead, bool checked, const std::string& text, bool unknownCountsAsOff);

// Whether the monitor box differs from what was read; a value read other
// than "0" or "1" never counts as differing.
bool MonitorChanged(const std::string& read, bool checked);

// Whether a write may go ahead as far as the meter lists go: port 1 always
// needs a meter (or "Расширенные настройки") chosen, and so does port 2 of
// the G27. A meter index of 0 is the list's prompt item.
bool MetersChosen(Model selected, int meter1Index, int meter2Index);
inline constexpr const char* kMeterNotChosen = "Не выбран прибор учета порта ";

// The first port whose meter is not chosen in input (1 or 2), 0 when both are.
int PortWithoutMeter(Model selected, const WriteInput& input);

// The values of a settings file that the panel takes: only those its
// controls take on this modem, and, the mode coming first, none that the mode
// disables (the modem mode disables every network field, tolvaNet and the
// G27Nano the active port). A missing key reads as empty text (or off for a
// box), as the panel reads it. A mode or active port the model's list does
// not hold is not taken; a mode not taken leaves currentMode (the read's
// "0".."3") in force. DevMode and ActPort come as list positions ("0".."3",
// "1".."2").
TextSettings TextSettingsFromFile(const NetworkFileValues& file, int bannerCode, int firmwareState,
                                  const std::string& currentMode = "");

}  // namespace tolva::g27
