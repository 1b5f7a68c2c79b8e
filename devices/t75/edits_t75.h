#pragma once
// The rules of the T75 settings as a person edits them: what counts as a
// change against the last read, what is invalid, when a write may start, and
// how settings given as text (a settings file, key=value pairs) are taken.
// The panel and the command line share them.

#include <map>
#include <optional>
#include <string>

#include "devices/t75/commands_t75.h"
#include "devices/t75/settings_t75.h"

namespace tolva::t75 {

// A network key the modem can take: 1..60 Latin letters, digits, '-' or '.'.
bool IsValidNetKey(const std::string& key);

// The records and flags a panel keeps: CurrentSettings (the last read),
// EditedSettings (the values to write), the change and invalid flags. Each
// Change... applies one control's new value as that control's handler does.
struct T75Edits : ChangeFlags {
  TSettingsT75 CurrentSettings;
  TSettingsT75 EditedSettings;
  bool BandInvalid = false;
  bool KeyInvalid = false;

  // Mode list text; nothing changes while the read gave no mode.
  void ChangeMode(const std::string& text);
  // Band list index, -1 without a selection (invalid once changed).
  void ChangeBand(int index);
  void ChangePower(int value);
  // An empty key, or one the modem cannot take, is invalid once changed.
  void ChangeKey(const std::string& key);
  // The meter list's item i of a list whose last item is last: a preset is a
  // change even when its values equal the port's.
  void ChangeMeter(int i, int last);
  // The port lists' indices against the port read (and the meter item against
  // the one the read chose).
  void ChangePort(int speedIndex, int bitsIndex, int stopIndex, int parityIndex, int meterIndex);

  ChangeFlags Flags() const { return *this; }
  void ClearFlags() { static_cast<ChangeFlags&>(*this) = ChangeFlags{}; }
  // Defaults everywhere, every flag cleared.
  void ResetSettings();
  // A write may start: a meter chosen, something changed, nothing invalid.
  bool CanWrite(int meterIndex) const;
};

// The band list index of a band item's text ("2) 866-868МГц" -> 1), or of a
// band number ("2" -> 1); -1 when it is neither.
int BandIndexOfText(const std::string& text);
// The mode list index of a mode's name; -1 when the list has none such.
int ModeIndexOfText(const std::string& text);
// A power given as text: a whole number, clamped to -16..14, as the spin
// field takes typed text; nullopt (the field keeps its value) otherwise.
std::optional<int> PowerOfText(const std::string& text);

// The network settings as a settings file holds them (the controls' texts).
struct NetworkFileValues {
  std::string mode;
  std::string band;
  std::string power;
  std::string accessKey;

  bool operator==(const NetworkFileValues&) const = default;
};

// What loading a settings file does to the controls, key by key in the
// file's order: a mode the list lacks keeps the list as it is; a band text
// that is not an item leaves the list without a selection; a power that is
// not a number keeps the field's value; the key is taken as written.
struct LoadedControls {
  std::optional<int> modeIndex;  // nullopt: unchanged
  int bandIndex = -1;
  std::optional<int> power;      // nullopt: unchanged
  std::string accessKey;
};
LoadedControls ControlsFromFile(const NetworkFileValues& file);

// Applies a file's values to edits as the panel's handlers do.
void ApplyFile(T75Edits& edits, const NetworkFileValues& file);

// Settings given as key=value pairs: Mode, Band (1..3 or the item text),
// Power (-16..14), NetKey, Device (a preset index) or Port ("9600,8,N,1", set
// by hand). Keys are the record's names.
using TextSettings = std::map<std::string, std::string>;

struct EditResult {
  WriteInput input;
  std::string error;  // empty when every value was taken and the write may start
};

// Applies file (when given) and then values to a fresh read: only what differs
// is flagged; invalid values are refused. lastMeterIndex is the meter lists'
// last item ("Расширенные настройки").
EditResult ApplyTextSettings(const TSettingsT75& current, int lastMeterIndex, const NetworkFileValues* file,
                             const TextSettings& values);

}  // namespace tolva::t75
