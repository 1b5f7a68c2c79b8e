#pragma once
// The settings record of the T75 and T75B radio modems, the change flags the
// panel keeps against it, and how the modem's answer lines are taken apart.

#include <stdexcept>
#include <string>

namespace tolva::t75 {

// Every configurable value as the modem gives it.
struct TSettingsT75 {
  std::string Imei;
  std::string Version;
  std::string Mode;
  int Band = -1;  // 1..3; -1 when the modem gave none
  int Power = 0;  // dBm, -16..14
  std::string NetKey;
  int DeviceIndex = 0;  // meter-list item (0 = the prompt)
  int Speed = -1;
  int DataBits = -1;
  int StopBits = -1;
  std::string Parity;  // "N", "O" or "E" as the modem sends it
  // The port's whole value as read ("19200,8,E,1,200,5000"), in the form a
  // write sends: the journal shows before and after alike.
  std::string PortValue;

  bool operator==(const TSettingsT75&) const = default;
};

// What the panel changed against the last read; the write sends only these.
struct ChangeFlags {
  bool ModeChanged = false;
  bool BandChanged = false;
  bool PowerChanged = false;
  bool KeyChanged = false;
  bool PortChanged = false;

  bool Any() const { return ModeChanged || BandChanged || PowerChanged || KeyChanged || PortChanged; }
  bool operator==(const ChangeFlags&) const = default;
};

inline constexpr int kMinPower = -16;
inline constexpr int kMaxPower = 14;
inline constexpr int kMaxKeyLength = 60;

// An answer line that holds its key text but no value field.
class MissingFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value field of an answer line: the line split at ':' and at blanks (a
// field in double quotes stays whole, without its quotes), the second field.
// Throws MissingFieldError when there is none.
std::string SecondField(const std::string& line);

// The port answer "19200,8,E,1,200,5000": speed, data bits, parity and stop
// bits into record (a non-number or a missing element gives -1 / ""); the
// interval and time-out are not kept.
void ParsePortValue(const std::string& value, TSettingsT75& record);

// A whole number, or fallback when the text is none.
int NumberOr(const std::string& text, int fallback);

}  // namespace tolva::t75
