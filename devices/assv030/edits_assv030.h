#pragma once
// The rules of the ASSV030 settings as a person edits them: what counts as a
// change against the last read, what is invalid, when a write may start, and
// how settings given as key=value text are taken. The panel and the command
// line share them.

#include <map>
#include <string>

#include "devices/assv030/commands_assv030.h"
#include "devices/assv030/settings_assv030.h"

namespace tolva::assv030 {

// The masked fields' texts with nothing typed (a blank for each free place).
inline constexpr const char* kAbonentUntouched = "+7(   )   -  -  ";
inline constexpr const char* kAbonServerUntouched = "   .   .   .   ";
inline constexpr int kPinLength = 4;

// The records and flags a panel keeps: CurrentSettings (the last read),
// EditedSettings (the values to write), the twelve change flags and the nine
// invalid flags. Each Change... applies one control's new text as that
// control's handler does.
struct Assv030Edits : ChangeFlags {
  TSettingsASSV30 CurrentSettings;
  TSettingsASSV30 EditedSettings;
  bool ImeiInvalid = false;
  bool ApnInvalid = false;
  bool ServerInvalid = false;
  bool KeepAliveInvalid = false;
  bool CTimeoutInvalid = false;
  bool SimPinInvalid = false;
  bool AbonentInvalid = false;
  bool AbonServerInvalid = false;
  bool AbonTimeInvalid = false;

  void ChangeImei(const std::string& text);
  void ChangeApn(const std::string& text);
  void ChangeServer(const std::string& text);
  void ChangeLogin(const std::string& text);
  void ChangePassword(const std::string& text);
  void ChangeKeepAlive(const std::string& text);
  void ChangeCTimeout(const std::string& text);
  void ChangeAbonTime(const std::string& text);
  // The masked fields' texts, with a blank for every free place.
  void ChangeAbonent(const std::string& text);
  void ChangeAbonServer(const std::string& text);
  // The PIN request: the check box and the PIN field.
  void ChangeSimPin(bool ticked, const std::string& pin);
  // The meter list's item i of a list whose last item is last ("Расширенные
  // настройки"); nothing changes before a read has given a profile.
  void ChangeMeter(int i, int last);
  // The port lists' indices against the port read (and the meter item against
  // the one the read chose).
  void ChangePort(int speedIndex, int bitsIndex, int stopIndex, int parityIndex, int meterIndex);

  ChangeFlags Flags() const { return *this; }
  void ClearFlags() { static_cast<ChangeFlags&>(*this) = ChangeFlags{}; }
  bool AnyInvalid() const;
  // Defaults everywhere, every flag cleared.
  void ResetSettings();
  // A write may start: a meter chosen, something changed, nothing invalid.
  bool CanWrite(int meterIndex) const;
};

// Settings given as key=value pairs, keys as the record names them: Imei,
// Apn, Server, KeepAlive, Login, Password, CTimeout, SimPin (a PIN switches
// the request on, "0" switches it off), Abonent (+7 and ten digits, either
// form), AbonServer (four octets), AbonTime, Device (a preset index) and Port
// ("9600,8,N,1", set by hand).
using TextSettings = std::map<std::string, std::string>;
struct EditResult {
  WriteInput input;
  std::string error;  // empty when every value was taken and the write may start
};
// Applies values to a fresh read as the panel's handlers would: only what
// differs is flagged; invalid values are refused. lastMeterIndex is the meter
// lists' last item.
EditResult ApplyTextSettings(const TSettingsASSV30& current, int lastMeterIndex, const TextSettings& values);

}  // namespace tolva::assv030
