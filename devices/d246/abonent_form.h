#pragma once
// The abonent editor's rules without its window: what its fields hold, how
// they become an abonent's port and parameter strings, and back.

#include <array>
#include <string>

#include "devices/d246/config_d246.h"

namespace tolva::d246 {

inline constexpr std::array<const char*, 10> kSpeedItems = {"300",  "600",  "1200",  "2400",  "4800",
                                                              "9600", "19200", "38400", "57600", "115200"};
inline constexpr std::array<const char*, 2> kDataBitsItems = {"7", "8"};
inline constexpr std::array<const char*, 2> kStopBitsItems = {"1", "2"};
inline constexpr std::array<const char*, 3> kParityItems = {"None", "Odd", "Even"};
inline constexpr std::array<const char*, 3> kPasswordTypeItems = {"HEX", "ASCII", "NONE"};
enum PasswordType { kPasswordHex = 0, kPasswordAscii = 1, kPasswordNone = 2 };

inline constexpr int kKeyMax = 16777215;
inline constexpr int kIntervalMin = 10, kIntervalMax = 200, kIntervalDefault = 10;
inline constexpr int kTimeOutMin = 200, kTimeOutMax = 5000, kTimeOutDefault = 1000;
inline constexpr int kViewValueMax = 600;
// The editor's text fields take at most this many characters.
inline constexpr size_t kNameMaxLength = 16, kDevIdMaxLength = 16, kPasswordMaxLength = 16, kAddressMaxLength = 15;
// Display time set when an edited abonent's parameters have no "t=".
inline constexpr int kViewValueWhenAbsent = 10;

// The editor's fields; a list index of -1 means nothing is selected.
struct AbonentForm {
  int key = 0;
  std::string name;
  std::string driver;
  std::string devId;
  int speedIndex = -1;
  int dataBitsIndex = -1;
  int stopBitsIndex = -1;
  int parityIndex = -1;
  int interval = kIntervalDefault;
  int timeOut = kTimeOutDefault;
  std::string password;
  int passwordType = kPasswordHex;
  std::string networkAddress;
  int viewValue = 0;
  bool showAdditional = false;
  bool operator==(const AbonentForm&) const = default;
};

// "m23x" in any case of its ASCII letters.
bool IsM23xDriver(const std::string& driver);

std::string BuildPortString(const AbonentForm& form);
// Sets the six port fields from a port string; a string that does not match
// clears the lists and sets interval and time-out to their minimum. False then.
bool ApplyPortString(const std::string& port, AbonentForm& form);
// Sets password, type, address, display time and the check box from a parameter string.
void ApplyParamsString(const std::string& params, const std::string& driver, AbonentForm& form);
// Edit mode: the fields from an abonent (the display time keeps its value when
// the parameter string is empty).
void LoadAbonent(const TAbonent& abonent, AbonentForm& form);

// The fields' lengths, no control character in any value sent to the
// console, and no ';' or '=' in the parts of the parameter string: "" when
// the form keeps to them, else the warning.
std::string FieldProblem(const AbonentForm& form);

// The editor's checks in their order (FieldProblem right after the key's).
// Empty on success (result then holds the abonent); otherwise the warning to show.
std::string ConfirmAbonent(const AbonentForm& form, TAbonent& result);

}  // namespace tolva::d246
