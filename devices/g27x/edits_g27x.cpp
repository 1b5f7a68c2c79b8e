/*
 * Turns edits into change and invalid flags plus the values a write sends, for the panel and for
 * command-line text. Each G27XEdits handler compares a new value with CurrentSettings and stores
 * it in EditedSettings only when it differs, clearing it otherwise; it then sets the item's flags,
 * with the validators deciding the invalid flag. A settings file first passes through
 * ApplicationOfFile, which keeps only the items UsableItemsOf allows and truncates texts;
 * ApplyFile then replays it through the handlers. ApplyTextSettings builds a TextEditor on a read,
 * applies the file and then each key=value pair in map key order, and keeps the first error.
 */
#include "devices/g27x/edits_g27x.h"

#include "core/link/text_pattern.h"

#include <algorithm>

#include "core/link/answer_text.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"

namespace tolva::g27x {

namespace {

// The parse is empty when the text is no whole number, so such text is never in range.
bool WholeNumberIn(const std::string& text, int low, int high) {
  const auto value = ParseWholeNumber(text);
  return value && *value >= low && *value <= high;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); "Ёж" is four bytes but two
// code points.
size_t CodePointCount(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char ch : utf8) {
    if ((ch & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string& PinOut(TSettingsG27X& s, int flag) {
  // A SIM flag resolves through SimOfFlag, whose 1 or 2 picks the Sims entry.
  return flag == kFlagSmsPin ? s.SmsPinOut : s.Sims[SimOfFlag(flag) - 1].SimPinOut;
}

// The PIN rules: a change of the switch's state counts, and so does a new PIN while it is on.
void EditPin(G27XEdits& state, int flag, const std::string& read, bool unknownCountsAsOff, bool on,
             const std::string& text) {
  // A switch state change is switching off a PIN read as ENABLED, or switching on one read as
  // DISABLED; for the SMS PIN, UNKNOWN also counts as off.
  const bool stateChange =
      (!on && read == "ENABLED") || (on && (read == "DISABLED" || (unknownCountsAsOff && read == "UNKNOWN")));
  std::string& out = PinOut(state.EditedSettings, flag);
  bool changed = true;
  // Switching off sends "0" and switching on sends the text. With the switch unchanged and on, a
  // non-empty text is a new PIN; otherwise nothing changes and the value is cleared. Example: read
  // ENABLED, on, text "1234" gives "1234" and sets the flag.
  if (stateChange) {
    out = on ? text : "0";
  } else if (on && !text.empty()) {
    out = text;
  } else {
    changed = false;
    out.clear();
  }
  state.ChangeFlags[flag] = changed;
  // Only a PIN being switched on or changed is checked, so switching a PIN off is never invalid.
  state.InvalidFlags[flag] = changed && on && !IsValidPin(text);
}

}  // namespace

bool IsValidKeepAlive(const std::string& text) { return WholeNumberIn(text, 10, 600); }
bool IsValidCTimeout(const std::string& text) { return WholeNumberIn(text, 1, 4320); }
bool IsValidTcpPortNumber(const std::string& text) { return WholeNumberIn(text, 1, 65535); }

bool IsValidTcpServer(const std::string& text) {
  // The whole pattern is optional, so the empty text is valid; "RS485@host:5000" matches, and
  // "RS485@host" does not.
  static const TextPattern layout("(RS(232|485)@[^@:]+:[0-9]{1,5})?", TextPattern::Case::Sensitive);
  std::vector<std::string> parts;
  return layout.MatchWhole(text, parts);
}

bool IsAsciiText(const std::string& text) {
  for (unsigned char ch : text) {
    if (ch >= 128) return false;
  }
  return true;
}

bool IsValidPin(const std::string& text) {
  // The length is counted in code points, so four two-byte letters pass, while a four-byte text
  // holding two characters fails.
  return CodePointCount(text) == kPinMaxLength && text != "0000" && !HasControlCharacter(text);
}

bool HasControlCharacter(const std::string& text) {
  for (unsigned char ch : text) {
    if (ch < 32 || ch == 127) return true;
  }
  return false;
}

bool TextIsValid(int flag, const std::string& text) {
  // Control characters fail every item, before the item's own rule runs.
  if (HasControlCharacter(text)) return false;
  switch (flag) {
    case kFlagKeepAlive: return IsValidKeepAlive(text);
    case kFlagCTimeout: return IsValidCTimeout(text);
    case kFlagTcpPort1:
    case kFlagTcpPort2: return IsValidTcpPortNumber(text);
    default: break;
  }
  // Non-SIM items without a case above are valid here.
  if (SimOfFlag(flag) == 0) return true;
  // The offset from the first SIM flag, modulo the per-SIM item count, gives the SimItem; this
  // holds while each SIM's flags form one block of kSimItemCount in SimItem order.
  switch ((flag - kFlagSim1) % kSimItemCount) {
    case kSimApn:
    case kSimTnet: return !text.empty();
    case kSimLogin:
    case kSimPassword: return IsAsciiText(text);
    case kSimTcp1:
    case kSimTcp2:
    case kSimTcp3:
    case kSimTcp4: return IsValidTcpServer(text);
    default: return true;
  }
}

std::string FirstCharacters(const std::string& text, size_t max) {
  size_t count = 0;
  // Cuts at the byte where code point max+1 starts, so no multi-byte character is split; max 2 on
  // "абв" returns its first four bytes.
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == max) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}


void G27XEdits::ChangeText(int flag, const std::string& text) {
  const std::string* read = TextFieldOf(CurrentSettings, flag);
  std::string* edited = TextFieldOf(EditedSettings, flag);
  // A flag with no text field leaves both flags untouched.
  if (read == nullptr || edited == nullptr) return;
  const bool changed = text != *read;
  ChangeFlags[flag] = changed;
  *edited = changed ? text : std::string();
  InvalidFlags[flag] = changed && !TextIsValid(flag, text);
}

void G27XEdits::ChangeDevMode(int index) {
  // Before a read there is nothing to compare with.
  if (CurrentSettings.DevMode.empty()) return;
  // A DevModeIndex of -1 in EditedSettings marks the mode as unchanged.
  const bool unchanged = index == CurrentSettings.DevModeIndex;
  ChangeFlags[kFlagDevMode] = !unchanged;
  EditedSettings.DevModeIndex = unchanged ? -1 : index;
}

void G27XEdits::ChangeTimeZone(const std::string& posix) {
  const std::string& read = CurrentSettings.TzData;
  // A zone the list does not hold cannot be shown: leaving it unselected changes nothing.
  const bool unlisted = posix.empty() && TimeZoneRow(read) < 0;
  const bool changed = posix != read && !unlisted;
  ChangeFlags[kFlagTzData] = changed;
  EditedSettings.TzData = changed ? posix : std::string();
  // Clearing the selection of a listed zone is a change with no value, so it is flagged invalid.
  InvalidFlags[kFlagTzData] = changed && posix.empty();
}

void G27XEdits::ChangeSmsPin(bool on, const std::string& text) {
  EditPin(*this, kFlagSmsPin, CurrentSettings.SmsPin, true, on, text);
}

void G27XEdits::ChangeSimPin(int sim, bool on, const std::string& text) {
  EditPin(*this, SimFlag(sim, kSimPin), CurrentSettings.Sims[sim - 1].SimPin, false, on, text);
}

void G27XEdits::ChangeMeter(int port, int meterIndex, bool valid) {
  const int flag = PortFlag(port);
  // Validity is set even before a read, while the change flag waits for one.
  InvalidFlags[flag] = !valid;
  const TSettingsPort& read = CurrentSettings.Ports[port - 1];
  if (read.Profile == -1) return;  // nothing read yet
  // Compared with the meter the read showed: a preset whose lines differ from
  // the port's was shown as set by hand, and choosing it changes the port.
  const bool unchanged = meterIndex == read.Device;
  ChangeFlags[flag] = !unchanged;
  EditedSettings.Ports[port - 1].Profile = unchanged ? -1 : meterIndex;
}

void G27XEdits::ChangePortLists(int port, int speedIndex, int bitsIndex, int stopIndex, int parityIndex,
                                int meterIndex) {
  const TSettingsPort& read = CurrentSettings.Ports[port - 1];
  // The port is unchanged only when all four line lists and the meter match the read; validity is
  // left to ChangeMeter.
  const bool unchanged = speedIndex == SpeedToIndex(read.Speed) && bitsIndex == BitsToIndex(read.DataBits) &&
                         stopIndex == StopToIndex(read.StopBits) && parityIndex == ParityToIndex(read.Parity) &&
                         meterIndex == read.Device;
  const int flag = PortFlag(port);
  ChangeFlags[flag] = !unchanged;
  EditedSettings.Ports[port - 1].Profile = unchanged ? -1 : meterIndex;
}

FileApplication ApplicationOfFile(const NetworkFileValues& file, const TSettingsG27X& read) {
  const UsableItems usable = UsableItemsOf(read);
  FileApplication out;
  // The mode is matched by its displayed name, not its keyword; a name no item has leaves
  // devModeIndex empty.
  if (usable.Has(kFlagDevMode)) {
    for (size_t i = 0; i < kModeNames.size(); ++i) {
      if (file.devMode == kModeNames[i]) {
        out.devModeIndex = static_cast<int>(i);
        break;
      }
    }
  }
  if (usable.Has(kFlagKeepAlive)) out.keepAlive = FirstCharacters(file.keepAlive, kTextMaxLength);
  if (usable.Has(kFlagCTimeout)) out.ctimeout = FirstCharacters(file.ctimeout, kTextMaxLength);
  // A zone the table lacks gives -1, which ApplyFile turns into a cleared selection.
  if (usable.Has(kFlagTzData)) out.timeZoneRow = TimeZoneRow(file.tzData);
  const std::string* ports[2] = {&file.tcpPort1, &file.tcpPort2};
  for (int port : {1, 2}) {
    // Blanks are trimmed before parsing, and an out-of-range number is clamped into 1 .. 65535
    // rather than refused; "70000" becomes 65535.
    const auto number = ParseWholeNumber(TrimBlanks(*ports[port - 1]));
    if (number && usable.Has(TcpPortFlag(port))) out.tcpPorts[port - 1] = std::clamp(*number, 1, 65535);
  }
  if (usable.Has(kFlagSmsPin)) out.smsPin = PinSetting{file.smsPinOn, FirstCharacters(file.smsPin, kPinMaxLength)};
  for (int sim : {1, 2}) {
    const SimFileValues& in = file.sims[sim - 1];
    FileApplication::Sim& to = out.sims[sim - 1];
    // These pointers are indexed by SimItem from kSimApn up to kSimPin, so their order follows the
    // SimItem values.
    const std::string* texts[kSimPin] = {&in.apn,    &in.login,  &in.password, &in.tnet,  &in.sntp,
                                         &in.tcp[0], &in.tcp[1], &in.tcp[2],   &in.tcp[3]};
    for (int item = kSimApn; item < kSimPin; ++item) {
      if (usable.Has(SimFlag(sim, static_cast<SimItem>(item)))) {
        to.texts[item] = FirstCharacters(*texts[item], kTextMaxLength);
      }
    }
    if (usable.Has(SimFlag(sim, kSimPin))) to.pin = PinSetting{in.pinOn, FirstCharacters(in.pin, kPinMaxLength)};
  }
  return out;
}

void ApplyFile(G27XEdits& edits, const FileApplication& file) {
  if (file.devModeIndex) edits.ChangeDevMode(*file.devModeIndex);
  if (file.keepAlive) edits.ChangeText(kFlagKeepAlive, *file.keepAlive);
  if (file.ctimeout) edits.ChangeText(kFlagCTimeout, *file.ctimeout);
  // A row of -1 becomes an empty POSIX text, which ChangeTimeZone treats as no selection.
  if (file.timeZoneRow) edits.ChangeTimeZone(*file.timeZoneRow >= 0 ? TimeZones()[*file.timeZoneRow].posix : "");
  for (int port : {1, 2}) {
    if (file.tcpPorts[port - 1]) edits.ChangeText(TcpPortFlag(port), std::to_string(*file.tcpPorts[port - 1]));
  }
  if (file.smsPin) edits.ChangeSmsPin(file.smsPin->on, file.smsPin->text);
  for (int sim : {1, 2}) {
    const FileApplication::Sim& values = file.sims[sim - 1];
    for (int item = kSimApn; item < kSimPin; ++item) {
      if (values.texts[item]) edits.ChangeText(SimFlag(sim, static_cast<SimItem>(item)), *values.texts[item]);
    }
    if (values.pin) edits.ChangeSimPin(sim, values.pin->on, values.pin->text);
  }
}

namespace {

const std::map<std::string, SimItem>& SimKeyNames() {
  static const std::map<std::string, SimItem> names = {
      {"Apn", kSimApn},   {"Login", kSimLogin}, {"Password", kSimPassword}, {"Tnet", kSimTnet},
      {"Sntp", kSimSntp}, {"Tcp1", kSimTcp1},   {"Tcp2", kSimTcp2},         {"Tcp3", kSimTcp3},
      {"Tcp4", kSimTcp4}, {"Pin", kSimPin}};
  return names;
}

std::string NameOfFlag(int flag) {
  switch (flag) {
    case kFlagDevMode: return "DevMode";
    case kFlagKeepAlive: return "KeepAlive";
    case kFlagCTimeout: return "CTimeout";
    case kFlagTzData: return "TzData";
    case kFlagSmsPin: return "SmsPin";
    case kFlagPort1: return "Port1";
    case kFlagPort2: return "Port2";
    case kFlagTcpPort1: return "TcpPort1";
    case kFlagTcpPort2: return "TcpPort2";
    default: break;
  }
  const int sim = SimOfFlag(flag);
  for (const auto& [name, item] : SimKeyNames()) {
    // A SIM item is named by finding the item whose flag equals this one; SIM 2's APN flag gives
    // "Sim2Apn".
    if (SimFlag(sim, item) == flag) return "Sim" + std::to_string(sim) + name;
  }
  return "?";
}

// The item a key=value pair changes, -1 for an unknown key.
int FlagOfKey(const std::string& key) {
  // Both profile keys map to their port's flag, since a profile and the line settings both change
  // the port.
  if (key == "Profile1" || key == "Profile2") return PortFlag(key.back() - '0');
  for (int flag = 0; flag < kChangeFlagCount; ++flag) {
    if (NameOfFlag(flag) == key) return flag;
  }
  return -1;
}

class TextEditor {
 public:
  explicit TextEditor(const TSettingsG27X& current) : usable_(UsableItemsOf(current)) {
    state_.CurrentSettings = current;
    state_.EditedSettings.DevModeIndex = -1;
  }

  G27XEdits& State() { return state_; }
  std::array<PortSelection, 2>& Ports() { return ports_; }

  void Apply(const std::string& key, const std::string& value) {
    const int flag = FlagOfKey(key);
    // Items the modem as read lacks are refused before any handler runs; unknown keys (-1) pass
    // through to the final Fail.
    if (flag >= 0 && !usable_.Has(flag)) {
      return Fail(key + (SimOfFlag(flag) == 2 ? ": в модеме нет второй SIM-карты"
                                              : ": модем не принимает этот параметр"));
    }
    if (key == "DevMode") return ApplyMode(value);
    if (key == "KeepAlive") return state_.ChangeText(kFlagKeepAlive, value);
    if (key == "CTimeout") return state_.ChangeText(kFlagCTimeout, value);
    if (key == "TcpPort1") return state_.ChangeText(kFlagTcpPort1, value);
    if (key == "TcpPort2") return state_.ChangeText(kFlagTcpPort2, value);
    if (key == "TzData") {
      if (TimeZoneRow(value) < 0) return Fail("недопустимое значение TzData=" + value);
      return state_.ChangeTimeZone(value);
    }
    // "0" switches the PIN off with no text; any other value switches it on with that text, which
    // EditPin then validates.
    if (key == "SmsPin") return state_.ChangeSmsPin(value != "0", value == "0" ? "" : value);
    if (key == "Profile1" || key == "Profile2") return ApplyProfile(key.back() - '0', value);
    if (key == "Port1" || key == "Port2") return ApplyManualPort(key.back() - '0', value);
    // In keys such as "Sim2Tcp3", the SIM digit is at index 3 and the item name follows it.
    if (key.size() > 4 && key.compare(0, 3, "Sim") == 0 && (key[3] == '1' || key[3] == '2')) {
      const int sim = key[3] - '0';
      const auto item = SimKeyNames().find(key.substr(4));
      if (item != SimKeyNames().end()) {
        if (item->second == kSimPin) return state_.ChangeSimPin(sim, value != "0", value == "0" ? "" : value);
        return state_.ChangeText(SimFlag(sim, item->second), value);
      }
    }
    Fail("неизвестный параметр " + key);
  }

  void Fail(const std::string& message) {
    // Only the first error is kept.
    if (error_.empty()) error_ = message;
  }
  const std::string& Error() const { return error_; }

 private:
  void ApplyMode(const std::string& value) {
    for (size_t i = 0; i < kModeKeywords.size(); ++i) {
      // A mode may be given as its keyword, its list name or its index digit, such as "TCPSERVER",
      // "Сервер" or "2".
      if (value == kModeKeywords[i] || value == kModeNames[i] || value == std::to_string(i)) {
        return state_.ChangeDevMode(static_cast<int>(i));
      }
    }
    Fail("недопустимое значение DevMode=" + value);
  }

  void SelectPreset(int port, int preset) {
    // Copies the preset's line codes into the lists; a negative speed code leaves the speed text
    // empty.
    const TStructSetDevice& entry = PresetTable[preset];
    PortSelection& s = ports_[port - 1];
    s.speedText = entry.speedCode >= 0 ? std::to_string(entry.speed) : std::string();
    s.bitsIndex = entry.dataBitsCode;
    s.parityIndex = entry.parityCode;
    s.stopIndex = entry.stopBitsCode;
    s.meterIndex = preset;
    s.manual = preset == ManualPresetIndex();
  }

  void ApplyProfile(int port, const std::string& value) {
    const auto preset = ParseWholeNumber(value);
    // Index 0 is refused, and so is the manual entry and anything beyond it; lines set by hand go
    // through PortN instead.
    if (!preset || *preset < 1 || *preset >= ManualPresetIndex()) {
      return Fail("недопустимый номер прибора учета Profile" + std::to_string(port) + "=" + value);
    }
    SelectPreset(port, *preset);
    state_.ChangeMeter(port, *preset, true);
  }

  void ApplyManualPort(int port, const std::string& value) {
    static const TextPattern layout("([0-9]{1,6}),([78]),([NOEnoe]),([12])", TextPattern::Case::Sensitive);
    std::vector<std::string> parts;
    // SpeedToIndex must give a list index of 0 .. 9; a speed outside that range is refused.
    if (!layout.MatchWhole(value, parts) || SpeedToIndex(std::stoi(parts[0])) < 0 ||
        SpeedToIndex(std::stoi(parts[0])) > 9) {
      return Fail("недопустимые настройки порта Port" + std::to_string(port) + "=" + value);
    }
    // Selecting the manual preset first sets manual and the meter index; the parsed values then
    // replace its line codes.
    SelectPreset(port, ManualPresetIndex());
    PortSelection& s = ports_[port - 1];
    s.speedText = parts[0];
    s.bitsIndex = BitsToIndex(std::stoi(parts[1]));
    s.parityIndex = ParityToIndex(parts[2]);
    s.stopIndex = StopToIndex(std::stoi(parts[3]));
    // ChangeMeter sets validity, and ChangePortLists then sets the change flag from all four lists
    // and the meter.
    state_.ChangeMeter(port, s.meterIndex, true);
    state_.ChangePortLists(port, SpeedToIndex(std::stoi(s.speedText)), s.bitsIndex, s.stopIndex, s.parityIndex,
                  s.meterIndex);
  }

  UsableItems usable_;
  G27XEdits state_;
  std::array<PortSelection, 2> ports_{};
  std::string error_;
};

}  // namespace

std::set<std::string> WritableKeys(const TSettingsG27X& read) {
  const UsableItems usable = UsableItemsOf(read);
  std::set<std::string> keys;
  for (int flag = 0; flag < kChangeFlagCount; ++flag) {
    if (!usable.Has(flag)) continue;
    keys.insert(NameOfFlag(flag));
    // A usable port also accepts its Profile key: "Port1" gives "Profile1".
    if (flag == kFlagPort1 || flag == kFlagPort2) keys.insert("Profile" + NameOfFlag(flag).substr(4));
  }
  return keys;
}

EditResult ApplyTextSettings(const TSettingsG27X& current, const std::optional<NetworkFileValues>& file,
                             const TextSettings& values) {
  TextEditor editor(current);
  // The file is applied first, so a pair for the same item overrides the file's value.
  if (file) ApplyFile(editor.State(), ApplicationOfFile(*file, current));
  for (const auto& [key, value] : values) editor.Apply(key, value);
  // Any item left invalid by the edits becomes an error here, named by its key.
  for (int flag = 0; flag < kChangeFlagCount; ++flag) {
    if (editor.State().InvalidFlags[flag]) editor.Fail("недопустимое значение " + NameOfFlag(flag));
  }
  EditResult result;
  result.state = editor.State();
  result.error = editor.Error();
  result.input.edited = result.state.EditedSettings;
  result.input.current = current;
  result.input.flags = result.state.ChangeFlags;
  result.input.ports = editor.Ports();
  return result;
}

}  // namespace tolva::g27x
