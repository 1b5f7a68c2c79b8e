/*
 * Carries the T75 edit rules. Each Change... compares one control's value with CurrentSettings and
 * sets its flag. It puts the value in EditedSettings when it differs, or a default when it does
 * not. The text parsers map list texts and numbers to list indices, and ControlsFromFile with
 * ApplyFile replay a settings file through those same handlers. The local Editor seeds a T75Edits
 * with a read record and the port as read, applies key=value pairs one by one and keeps the first
 * error. ApplyTextSettings runs the file first and the pairs after, so a pair overrides a file
 * value.
 */
#include "devices/t75/edits_t75.h"

#include <algorithm>

#include "core/link/answer_text.h"
#include "core/link/text_pattern.h"
#include "core/settings/key_filter.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"

namespace tolva::t75 {

bool IsValidNetKey(const std::string& key) {
  if (key.empty() || key.size() > static_cast<size_t>(kMaxKeyLength)) return false;
  return std::all_of(key.begin(), key.end(), [](char ch) {
    // Cast to unsigned so bytes above 127, as in UTF-8 letters, reach the filter as 128..255
    // rather than as negative values.
    const auto code = static_cast<unsigned char>(ch);
    // Control characters pass the typing filter but would end the command line.
    return code >= 32 && IsAllowedKey(code, false);
  });
}

void T75Edits::ChangeMode(const std::string& text) {
  // With no mode read there is nothing to compare against, so the flag and EditedSettings.Mode
  // keep whatever they held.
  if (CurrentSettings.Mode.empty()) return;
  ModeChanged = text != CurrentSettings.Mode;
  EditedSettings.Mode = ModeChanged ? text : std::string();
}

void T75Edits::ChangeBand(int index) {
  // The list index is 0-based and Band 1-based: index 1 means Band 2. No selection (-1) compares
  // as 0, which differs from a read band of 1..3 or -1, so it then counts as a change and as
  // invalid.
  BandChanged = CurrentSettings.Band != index + 1;
  // Unlike the other handlers, an unchanged band leaves EditedSettings.Band as it was.
  if (BandChanged) EditedSettings.Band = index + 1;
  BandInvalid = index < 0 && BandChanged;
}

void T75Edits::ChangePower(int value) {
  PowerChanged = value != CurrentSettings.Power;
  // An unchanged power writes 0 into EditedSettings; the flag, not the value, tells the write
  // whether to send it.
  EditedSettings.Power = PowerChanged ? value : 0;
}

void T75Edits::ChangeKey(const std::string& key) {
  KeyChanged = key != CurrentSettings.NetKey;
  EditedSettings.NetKey = KeyChanged ? key : std::string();
  // Validity is checked only on a change, so an unchanged key read from the modem does not block a
  // write, while clearing a non-empty key gives a changed, invalid one.
  KeyInvalid = KeyChanged && !IsValidNetKey(key);
}

// Any item but the last one (set by hand) sets the flag; choosing the last item clears it here.
void T75Edits::ChangeMeter(int i, int last) { PortChanged = i != last; }

void T75Edits::ChangePort(int speedIndex, int bitsIndex, int stopIndex, int parityIndex, int meterIndex) {
  const TSettingsT75& s = CurrentSettings;
  // The port is unchanged only when all five match the read, meter item included; e.g. the read
  // port values with a preset item chosen still count as a change.
  PortChanged = !(speedIndex == SpeedToIndex(s.Speed) && bitsIndex == BitsToIndex(s.DataBits) &&
                  stopIndex == StopToIndex(s.StopBits) && parityIndex == ParityToIndex(s.Parity) &&
                  meterIndex == s.DeviceIndex);
}

void T75Edits::ResetSettings() {
  CurrentSettings = TSettingsT75{};
  EditedSettings = TSettingsT75{};
  ClearFlags();
  BandInvalid = false;
  KeyInvalid = false;
}

// Meter item 0 is the prompt, so nothing is written until a meter item is chosen.
bool T75Edits::CanWrite(int meterIndex) const { return meterIndex != 0 && Any() && !BandInvalid && !KeyInvalid; }

int BandIndexOfText(const std::string& text) {
  for (int i = 0; i < kBandCount; ++i) {
    // Both the item text and its number select an item: "2" matches at i = 1 through to_string(2);
    // "0" or "4" match nothing and give -1.
    if (text == kBandNames[i] || text == std::to_string(i + 1)) return i;
  }
  return -1;
}

int ModeIndexOfText(const std::string& text) {
  for (int i = 0; i < kModeCount; ++i) {
    if (text == kModeNames[i]) return i;
  }
  return -1;
}

std::optional<int> PowerOfText(const std::string& text) {
  const std::optional<int> value = ParseWholeNumber(TrimBlanks(text));
  // Text that is no whole number gives nullopt; a number outside the spin range is pulled in, e.g.
  // "20" gives 14 and "-30" gives -16.
  if (!value) return std::nullopt;
  return std::clamp(*value, kMinPower, kMaxPower);
}

LoadedControls ControlsFromFile(const NetworkFileValues& file) {
  LoadedControls controls;
  const int mode = ModeIndexOfText(file.mode);
  if (mode >= 0) controls.modeIndex = mode;
  // Only an item's full text selects it, as the list's text is set.
  controls.bandIndex = -1;
  // Unlike BandIndexOfText, a bare number such as "2" selects nothing here, leaving -1.
  for (int i = 0; i < kBandCount; ++i) {
    if (file.band == kBandNames[i]) controls.bandIndex = i;
  }
  controls.power = PowerOfText(file.power);
  controls.accessKey = file.accessKey;
  return controls;
}

void ApplyFile(T75Edits& edits, const NetworkFileValues& file) {
  const LoadedControls controls = ControlsFromFile(file);
  // A mode the list lacks is skipped, leaving the mode as it was; the band is always applied, so a
  // file band that is no item gives index -1 and, against a read band, an invalid change.
  if (controls.modeIndex) edits.ChangeMode(kModeNames[*controls.modeIndex]);
  edits.ChangeBand(controls.bandIndex);
  // A power that is no number leaves the power alone; the key is applied as written, so an empty
  // key against a non-empty read one is marked invalid.
  if (controls.power) edits.ChangePower(*controls.power);
  edits.ChangeKey(controls.accessKey);
}

namespace {

// Builds the WriteInput for text settings outside the panel: edits_ stands in for the panel's
// records, result_.input.port for its port lists, and last_ is the manual meter item.
class Editor {
 public:
  Editor(const TSettingsT75& current, int lastMeterIndex) : last_(lastMeterIndex) {
    edits_.CurrentSettings = current;
    // An unchanged port is shown (and would be written) as it was read.
    PortSelection& port = result_.input.port;
    // A speed SpeedToIndex does not know gives an empty speed text.
    const int speedCode = SpeedToIndex(current.Speed);
    port.speedText = speedCode >= 0 ? std::to_string(current.Speed) : std::string();
    port.bitsIndex = BitsToIndex(current.DataBits);
    port.parityIndex = ParityToIndex(current.Parity);
    port.stopIndex = StopToIndex(current.StopBits);
    port.meterIndex = current.DeviceIndex;
  }

  void Apply(const std::string& key, const std::string& value) {
    if (key == "Mode") {
      // Mode is checked against the list here, because ChangeMode itself would take any text.
      if (ModeIndexOfText(value) < 0) return Fail("недопустимое значение Mode=" + value);
      return edits_.ChangeMode(value);
    }
    if (key == "Band") {
      const int index = BandIndexOfText(value);
      if (index < 0) return Fail("недопустимое значение Band=" + value);
      return edits_.ChangeBand(index);
    }
    if (key == "Power") {
      const std::optional<int> power = ParseWholeNumber(value);
      // Unlike PowerOfText, an out-of-range power is refused, not clamped: "20" fails.
      if (!power || *power < kMinPower || *power > kMaxPower) return Fail("недопустимое значение Power=" + value);
      return edits_.ChangePower(*power);
    }
    if (key == "NetKey") {
      edits_.ChangeKey(value);
      // ChangeKey has already stored the key; only the flag says whether it can be sent.
      if (edits_.KeyInvalid) Fail("недопустимый ключ доступа NetKey (1..60 символов: латиница, цифры, '-', '.')");
      return;
    }
    if (key == "Device") return ApplyDevice(value);
    if (key == "Port") return ApplyManualPort(value);
    // Keys are matched exactly, case included; any other key fails the whole result.
    Fail("неизвестный параметр " + key);
  }

  EditResult Result() {
    // A band left invalid by the file is reported only here, after all pairs, since a later Band
    // pair may have set a valid one.
    if (result_.error.empty() && edits_.BandInvalid) Fail("недопустимое значение Band: диапазон не выбран");
    if (result_.error.empty() && edits_.KeyInvalid) {
      Fail("недопустимый ключ доступа NetKey (1..60 символов: латиница, цифры, '-', '.')");
    }
    // The input is filled even when there is an error, so callers must check error before writing.
    result_.input.edited = edits_.EditedSettings;
    result_.input.flags = edits_.Flags();
    result_.input.current = edits_.CurrentSettings;
    return result_;
  }

  T75Edits& Edits() { return edits_; }

 private:
  void Fail(const std::string& message) {
    // Only the first failure is kept; later ones are dropped.
    if (result_.error.empty()) result_.error = message;
  }

  void ApplyDevice(const std::string& value) {
    const std::optional<int> preset = ParseWholeNumber(value);
    // Item 0 is the prompt and last_ the manual item, so presets run 1..last_-1, also bounded by
    // the table: with last_ = 12, Device=12 fails.
    if (!preset || *preset < 1 || *preset >= last_ || *preset >= kPresetCapacity) {
      return Fail("недопустимый номер прибора учета Device=" + value);
    }
    const TStructSetDevice& entry = PresetTable[*preset];
    PortSelection& port = result_.input.port;
    port.speedText = entry.speedCode >= 0 ? std::to_string(entry.speed) : std::string();
    // The preset's codes are used as list indices directly.
    port.bitsIndex = entry.dataBitsCode;
    port.parityIndex = entry.parityCode;
    port.stopIndex = entry.stopBitsCode;
    port.meterIndex = *preset;
    // A preset is a change even when its values equal the port's.
    edits_.PortChanged = true;
  }

  void ApplyManualPort(const std::string& value) {
    // Speed digits, 7 or 8 data bits, parity N/O/E in either case, and 1 or 2 stop bits over the
    // whole text: "9600,8,N,1" gives "9600", "8", "N", "1".
    static const TextPattern layout("([0-9]+),([78]),([NOEnoe]),([12])", TextPattern::Case::Sensitive);
    std::vector<std::string> parts;
    // On a mismatch parts is emptied, so the speed check below refuses the value before any part
    // is read.
    if (!layout.MatchWhole(value, parts)) parts.clear();
    const int speed = parts.empty() ? -1 : NumberOr(parts[0], -1);
    // The panel's speed list ends at 115200.
    if (speed < 0 || SpeedToIndex(speed) < 0 || SpeedToIndex(speed) > 9) {
      return Fail("недопустимые настройки порта Port=" + value);
    }
    PortSelection& port = result_.input.port;
    // The speed is kept as typed and compared below, as text, with the read speed.
    port.speedText = parts[0];
    port.bitsIndex = BitsToIndex(NumberOr(parts[1], -1));
    port.parityIndex = ParityToIndex(parts[2]);
    port.stopIndex = StopToIndex(NumberOr(parts[3], -1));
    // The manual item marks the port as set by hand.
    port.meterIndex = last_;
    const TSettingsT75& c = edits_.CurrentSettings;
    // No change only when every value matches and the read chose the manual item, which a read
    // does by setting DeviceIndex to the last item.
    edits_.PortChanged = !(port.speedText == std::to_string(c.Speed) && port.bitsIndex == BitsToIndex(c.DataBits) &&
                           port.parityIndex == ParityToIndex(c.Parity) && port.stopIndex == StopToIndex(c.StopBits) &&
                           c.DeviceIndex == last_);
  }

  int last_;
  T75Edits edits_;
  EditResult result_;
};

}  // namespace

EditResult ApplyTextSettings(const TSettingsT75& current, int lastMeterIndex, const NetworkFileValues* file,
                             const TextSettings& values) {
  Editor editor(current, lastMeterIndex);
  if (file) ApplyFile(editor.Edits(), *file);
  // Pairs run in the map's key order (Band, Device, Mode, NetKey, Port, Power), each recomputed
  // against the read, so a Port pair decides the port over a Device pair.
  for (const auto& [key, value] : values) editor.Apply(key, value);
  return editor.Result();
}

}  // namespace tolva::t75
