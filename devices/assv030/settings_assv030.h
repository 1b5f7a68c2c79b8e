#pragma once
// The settings record of the Vzljot ASSV030 adapter in its core mode, the
// change flags the panel keeps against it, and how the adapter's answer lines
// are taken apart.

#include <stdexcept>
#include <string>
#include <vector>

namespace tolva::assv030 {

// Every configurable value as text, as the adapter gives it.
struct TSettingsASSV30 {
  std::string Imei;
  std::string Version;
  int DeviceIndex = 0;  // meter-list item (0 = the prompt)
  std::string Profile;
  std::string Speed;
  std::string DataBits;
  std::string Parity;
  std::string StopBits;
  std::string Apn;
  std::string Server;
  std::string KeepAlive;
  std::string Login;
  std::string Password;
  std::string CTimeout;
  std::string SimPinOut;  // what a write sends for the PIN request: the PIN, or "0" (off)
  std::string SimPin;     // the request's state as read: "ENABLED", "DISABLED" or other text
  std::string Abonent;    // +7(ddd)ddd-dd-dd
  std::string AbonServer; // ddd.ddd.ddd.ddd
  std::string AbonTime;

  bool operator==(const TSettingsASSV30&) const = default;
};

// What the panel changed against the last read; the write sends only these.
struct ChangeFlags {
  bool ImeiChanged = false;
  bool PortChanged = false;
  bool ApnChanged = false;
  bool ServerChanged = false;
  bool KeepAliveChanged = false;
  bool LoginChanged = false;
  bool PasswordChanged = false;
  bool CTimeoutChanged = false;
  bool SimPinChanged = false;
  bool AbonentChanged = false;
  bool AbonServerChanged = false;
  bool AbonTimeChanged = false;

  bool Any() const {
    return ImeiChanged || PortChanged || ApnChanged || ServerChanged || KeepAliveChanged || LoginChanged ||
           PasswordChanged || CTimeoutChanged || SimPinChanged || AbonentChanged || AbonServerChanged ||
           AbonTimeChanged;
  }
  bool operator==(const ChangeFlags&) const = default;
};

// An answer line that holds its key text but not the field asked for, or a
// field that is not the number it must be.
class AnswerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fields of an answer line: split at ':' and at blanks; a field in
// double quotes stays whole (without its quotes), so "" gives an empty field.
std::vector<std::string> AnswerFields(const std::string& line);
// Field index of line; AnswerError when the line has no such field.
std::string AnswerField(const std::string& line, size_t index);

// "VERSION: 2 1 0 17 ..." -> "2 1017": field 1, a blank, fields 2..4 joined;
// "Ошибка" when the line has fewer than five fields.
std::string VersionOfAnswer(const std::string& line);
inline constexpr const char* kVersionError = "Ошибка";

// The port value "9600,8,N,1,200,5000" into Speed, DataBits, Parity and
// StopBits (as text; a missing element stays empty).
void ParsePortValue(const std::string& value, TSettingsASSV30& record);

// "+79161234567" -> "+7(916)123-45-67"; empty for any value that is not 12 characters.
std::string AbonentOfAnswer(const std::string& value);
// "10.0.5.1" -> "010.000.005.001"; empty unless the value has at least 7
// characters and exactly four non-empty dot-separated parts.
std::string AbonServerOfAnswer(const std::string& value);

// A text that must be a whole number (a port value, the profile number).
int NumberOf(const std::string& what, const std::string& text);

}  // namespace tolva::assv030
