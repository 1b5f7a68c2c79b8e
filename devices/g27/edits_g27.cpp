/*
 * Turns edits of a G27-family modem's settings into change flags and edited values for the write.
 * G27Edits keeps the settings read, the edited values, and the change and invalid flags. Each
 * Change method compares a new value with the one read, sets its flag, and stores the value only
 * when it differs, leaving an empty string or -1 otherwise. Editor applies text key-value pairs
 * through those methods, checks model features and field rules, keeps the first error and fills
 * the two port selections. TextSettingsFromFile builds such pairs from a network file for
 * ApplyTextSettings.
 */
#include "devices/g27/edits_g27.h"

#include <array>

#include "core/link/command_text.h"
#include "core/link/model_codes.h"
#include "core/link/text_pattern.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/g27/features_g27.h"
#include "devices/g27/fields_g27.h"

namespace tolva::g27 {

namespace {

// The index is the DevMode number, "0" to "3"; index 3 is the modem mode.
const std::array<const char*, 4> kModeNames{"tolvaNet", "клиент", "сервер", "модем"};

// Ties a text key to its settings field, its change flag, its value rule and the feature a model
// must have.
struct TextKey {
  const char* key;
  std::string TSettingsG27::*field;
  ChangeFlag flag;
  TextRule rule;
  bool ModelFeatures::*feature;  // nullptr: every model
};

// Length and key filter come from the field table.
const TextKey kTextKeys[] = {
    {"Apn", &TSettingsG27::Apn, kFlagApn, IsValidRequiredValue, nullptr},
    {"Server", &TSettingsG27::Server, kFlagServer, IsValidRequiredValue, nullptr},
    {"KeepAlive", &TSettingsG27::KeepAlive, kFlagKeepAlive, IsValidKeepAlive, nullptr},
    {"Login", &TSettingsG27::Login, kFlagLogin, IsSendableValue, nullptr},
    {"Password", &TSettingsG27::Password, kFlagPassword, IsSendableValue, nullptr},
    {"CTimeout", &TSettingsG27::CTimeout, kFlagCTimeout, IsValidNonZeroNumber, &ModelFeatures::timeout},
    {"TcpPort", &TSettingsG27::TcpPort, kFlagTcpPort, IsValidNonZeroNumber, &ModelFeatures::tcpPort},
    {"WPwrUp", &TSettingsG27::WPwrUp, kFlagWPwrUp, IsValidNonZeroNumber, &ModelFeatures::powerTimes},
    {"InitTime", &TSettingsG27::InitTime, kFlagInitTime, IsValidNonZeroNumber, &ModelFeatures::powerTimes},
    {"PwrDnTime", &TSettingsG27::PwrDnTime, kFlagPwrDnTime, IsValidNonZeroNumber, &ModelFeatures::powerTimes},
};

class Editor {
 public:
  Editor(const TSettingsG27& current, int bannerCode, int firmwareState)
      : features_(FeaturesOf(bannerCode, firmwareState)), modeCount_(bannerCode == banner::kH48 ? 3 : 4) {
    edits_.CurrentSettings = current;
    for (int port : {1, 2}) {
      // A negative device number starts the port from preset 0.
      const int device = port == 1 ? current.Device1 : current.Device2;
      PortSelectionFromPreset(port, device < 0 ? 0 : device);
      // An unchanged port is written as it was read.
      PortSelection& selection = Selection(port);
      selection.speedText = std::to_string(port == 1 ? current.Speed1 : current.Speed2);
      selection.bitsIndex = BitsToIndex(port == 1 ? current.DataBits1 : current.DataBits2);
      selection.parityIndex = ParityToIndex(port == 1 ? current.Parity1 : current.Parity2);
      selection.stopIndex = StopToIndex(port == 1 ? current.StopBits1 : current.StopBits2);
    }
  }

  // Checks run in this order: unknown key, control characters, the plain text fields, then the
  // special keys. A key that is in the field table but handled by no branch changes nothing.
  void Apply(const std::string& key, const std::string& value) {
    const FieldRule* rule = FindField(G27Fields(), key);
    if (rule == nullptr) return Fail("неизвестный параметр " + key);
    // Every value goes into a command: a control character would cut it short
    // and start another.
    if (HasControlCharacter(value)) return Fail(FieldValueError(*rule, value));
    for (const TextKey& text : kTextKeys) {
      if (key != text.key) continue;
      // An unsupported field records an error and stays unchanged.
      if (!Supported(text.feature, key)) return;
      // As in the panel, a value as read is no change and is not checked.
      if (value == edits_.CurrentSettings.*text.field) return edits_.ChangeText(text.flag, value);
      // Field-table limits are checked before the field's own rule, so the table's message comes
      // first.
      if (const std::string error = FieldValueError(*rule, value); !error.empty()) return Fail(error);
      if (!text.rule(value)) return Fail("недопустимое значение " + key + "=" + ShownValue(*rule, value));
      return edits_.ChangeText(text.flag, value);
    }
    if (key == "DevMode") return ApplyMode(value);
    if (key == "ActPort") return ApplyActivePort(value);
    if (key == "Monitor") {
      if (!Supported(&ModelFeatures::monitor, key)) return;
      if (value != "0" && value != "1") return Fail("недопустимое значение Monitor=" + value);
      return edits_.ChangeMonitor(value == "1");
    }
    if (key == "SimPin") return ApplyPin(&ModelFeatures::simPin, key, value, kFlagSimPin);
    if (key == "SmsPin") return ApplyPin(&ModelFeatures::smsPin, key, value, kFlagSmsPin);
    if (key == "Profile1" || key == "Profile2") return ApplyProfile(key.back() == '1' ? 1 : 2, value);
    if (key == "Port1" || key == "Port2") return ApplyManualPort(key.back() == '1' ? 1 : 2, value);
  }

  // Adds the state of edits_ to the port selections and error held in result_.
  EditResult Result() const {
    EditResult result = result_;
    result.input.current = edits_.CurrentSettings;
    result.input.edited = edits_.EditedSettings;
    result.input.flags = edits_.ChangeFlags;
    return result;
  }

 private:
  PortSelection& Selection(int port) { return port == 1 ? result_.input.port1 : result_.input.port2; }

  // A preset with a negative speed code leaves the speed text empty; the port is manual only at
  // the manual preset index.
  void PortSelectionFromPreset(int port, int preset) {
    const TStructSetDevice& entry = PresetTable[preset];
    PortSelection& s = Selection(port);
    s.speedText = entry.speedCode >= 0 ? std::to_string(entry.speed) : std::string();
    s.bitsIndex = entry.dataBitsCode;
    s.parityIndex = entry.parityCode;
    s.stopIndex = entry.stopBitsCode;
    s.meterIndex = preset;
    s.manual = preset == ManualPresetIndex();
  }

  bool Supported(bool ModelFeatures::*feature, const std::string& key) {
    if (feature == nullptr || features_.*feature) return true;
    Fail(key + " не поддерживается этим устройством");
    return false;
  }

  // Only the first error is kept, and ApplyTextSettings still goes on to the later pairs.
  void Fail(const std::string& message) {
    if (result_.error.empty()) result_.error = message;
  }

  // Works like ChangeText, but without a value rule.
  void SetIfChanged(std::string TSettingsG27::*field, ChangeFlag flag, const std::string& value) {
    const bool changed = value != edits_.CurrentSettings.*field;
    edits_.ChangeFlags[flag] = changed;
    edits_.EditedSettings.*field = changed ? value : std::string();
  }

  void ApplyMode(const std::string& value) {
    if (!Supported(&ModelFeatures::mode, "DevMode")) return;
    // The H48 has no modem mode.
    for (size_t i = 0; i < modeCount_; ++i) {
      if (value == kModeNames[i] || value == std::to_string(i)) {
        return SetIfChanged(&TSettingsG27::DevMode, kFlagDevMode, std::to_string(i));
      }
    }
    Fail("недопустимое значение DevMode=" + value);
  }

  void ApplyActivePort(const std::string& value) {
    if (!Supported(&ModelFeatures::activePort, "ActPort")) return;
    // RS232 and RS485 become "1" and "2"; "1" and "2" pass as they are.
    std::string port = value == "RS232" ? "1" : value == "RS485" ? "2" : value;
    if (port != "1" && port != "2") return Fail("недопустимое значение ActPort=" + value);
    SetIfChanged(&TSettingsG27::ActPort, kFlagActPort, port);
  }

  void ApplyPin(bool ModelFeatures::*feature, const std::string& key, const std::string& value, ChangeFlag flag) {
    if (!Supported(feature, key)) return;
    // A value of "0" turns the PIN check off; any other value is the new PIN.
    const bool checked = value != "0";
    // A refused PIN leaves the flags as they were.
    G27Edits tried = edits_;
    tried.ChangePin(flag, checked, checked ? value : "");
    if (tried.InvalidFlags[flag]) return Fail(key + ": нужен PIN из 4 символов, не 0000");
    edits_ = tried;
  }

  void ApplyProfile(int port, const std::string& value) {
    auto preset = ParseWholeNumber(value);
    // Presets from 1 up to one below the manual index are taken; 0 and the manual index are
    // refused.
    if (!preset || *preset < 1 || *preset >= ManualPresetIndex()) {
      return Fail("недопустимый номер прибора учета Profile" + std::to_string(port) + "=" + value);
    }
    PortSelectionFromPreset(port, *preset);
    const int device = port == 1 ? edits_.CurrentSettings.Device1 : edits_.CurrentSettings.Device2;
    // The port counts as changed only when the preset differs from the device read; otherwise
    // Profile stays -1.
    const bool changed = *preset != device;
    edits_.ChangeFlags[port == 1 ? kFlagPort1 : kFlagPort2] = changed;
    (port == 1 ? edits_.EditedSettings.Profile1 : edits_.EditedSettings.Profile2) = changed ? *preset : -1;
  }

  void ApplyManualPort(int port, const std::string& value) {
    // The speed must be one of the list's; a number too long for an int is none of them.
    static const TextPattern layout("([0-9]+),([78]),([NOE]),([12])");
    std::vector<std::string> parts;
    const auto speed = layout.MatchWhole(value, parts) ? ParseWholeNumber(parts[0]) : std::nullopt;
    if (!speed || SpeedToIndex(*speed) < 0) {
      return Fail("недопустимые настройки порта Port" + std::to_string(port) + "=" + value);
    }
    PortSelectionFromPreset(port, ManualPresetIndex());
    PortSelection& s = Selection(port);
    s.speedText = parts[0];
    s.bitsIndex = BitsToIndex(parts[1] == "7" ? 7 : 8);
    s.parityIndex = ParityToIndex(parts[2]);
    s.stopIndex = StopToIndex(parts[3] == "1" ? 1 : 2);
    // A manual port is always flagged as changed, even when it equals what was read, and
    // EditedSettings is not touched here.
    edits_.ChangeFlags[port == 1 ? kFlagPort1 : kFlagPort2] = true;
  }

  ModelFeatures features_;
  size_t modeCount_;
  G27Edits edits_;
  EditResult result_;  // the ports and the first error; the rest is in edits_
};

// Searches the table in order; a flag without a text key gives nullptr, and ChangeText then does
// nothing.
const TextKey* TextKeyOf(ChangeFlag flag) {
  for (const TextKey& text : kTextKeys) {
    if (text.flag == flag) return &text;
  }
  return nullptr;
}

// Text that does not parse gives the fallback, so "" with -1 gives -1.
int NumberOr(const std::string& text, int fallback) { return ParseWholeNumber(text).value_or(fallback); }

}  // namespace

// Any port other than 1 gives port 2's values.
PortValues PortValuesOf(const TSettingsG27& s, int port) {
  if (port == 1) return {s.Device1, s.Profile1, s.Speed1, s.DataBits1, s.StopBits1, s.Parity1};
  return {s.Device2, s.Profile2, s.Speed2, s.DataBits2, s.StopBits2, s.Parity2};
}

void G27Edits::ChangeText(ChangeFlag flag, const std::string& text) {
  const TextKey* key = TextKeyOf(flag);
  if (key == nullptr) return;
  const bool changed = text != CurrentSettings.*(key->field);
  ChangeFlags[flag] = changed;
  EditedSettings.*(key->field) = changed ? text : std::string();
  // A value is marked invalid only when it differs from the one read.
  InvalidFlags[flag] = changed && !key->rule(text);
}

void G27Edits::ChangePin(ChangeFlag flag, bool checked, const std::string& text) {
  const bool sms = flag == kFlagSmsPin;
  // Only the SMS PIN treats an UNKNOWN state as off.
  const PinEdit edit = DecidePin(sms ? CurrentSettings.SmsPin : CurrentSettings.SimPin, checked, text, sms);
  (sms ? EditedSettings.SmsPinOut : EditedSettings.SimPinOut) = edit.send;
  ChangeFlags[flag] = edit.changed;
  InvalidFlags[flag] = edit.invalid;
}

void G27Edits::ChangeMonitor(bool checked) {
  // A read value other than "0" or "1" never counts as changed.
  const bool changed = MonitorChanged(CurrentSettings.Monitor, checked);
  ChangeFlags[kFlagMonitor] = changed;
  EditedSettings.Monitor = changed ? (checked ? "1" : "0") : "";
}

void G27Edits::ChangeMode(int index) {
  // Nothing happens when no mode was read. A mode that does not parse gives -1, so any index
  // counts as a change.
  if (CurrentSettings.DevMode.empty()) return;
  const bool unchanged = index == NumberOr(CurrentSettings.DevMode, -1);
  ChangeFlags[kFlagDevMode] = !unchanged;
  EditedSettings.DevMode = unchanged ? "" : std::to_string(index);
}

void G27Edits::ChangeActivePort(int modeIndex, int index) {
  bool changed = false;
  // Applies only in modes 1 and 2, and only when a port was read; list index 0 means "1". Example:
  // read "2" with index 0 gives changed and "1". In other modes the flag is cleared.
  if ((modeIndex == 1 || modeIndex == 2) && !CurrentSettings.ActPort.empty()) {
    changed = NumberOr(CurrentSettings.ActPort, -1) != index + 1;
  }
  ChangeFlags[kFlagActPort] = changed;
  EditedSettings.ActPort = changed ? std::to_string(index + 1) : "";
}

void G27Edits::ChangeMeter(int port, int index, int last, bool keepsProfile) {
  const int profile = PortValuesOf(CurrentSettings, port).profile;
  // A profile of -1 means none was read, and the flag is left as it is.
  if (profile == -1) return;
  // A read profile of 0 also matches the list's last item.
  const bool unchanged = index == profile || (profile == 0 && index == last);
  ChangeFlags[port == 1 ? kFlagPort1 : kFlagPort2] = !unchanged;
  // With keepsProfile set, the profile field is left as it is.
  if (!keepsProfile) (port == 1 ? EditedSettings.Profile1 : EditedSettings.Profile2) = unchanged ? -1 : index;
}

void G27Edits::ChangePortLists(int port, int speedIndex, int bitsIndex, int stopIndex, int parityIndex,
                               int meterIndex, bool keepsProfile) {
  const PortValues v = PortValuesOf(CurrentSettings, port);
  // Any list that differs from the read speed, data bits, stop bits, parity or device flags the
  // port as changed.
  const bool unchanged = speedIndex == SpeedToIndex(v.speed) && bitsIndex == BitsToIndex(v.bits) &&
                         stopIndex == StopToIndex(v.stop) && parityIndex == ParityToIndex(v.parity) &&
                         meterIndex == v.device;
  ChangeFlags[port == 1 ? kFlagPort1 : kFlagPort2] = !unchanged;
  if (!unchanged && !keepsProfile) (port == 1 ? EditedSettings.Profile1 : EditedSettings.Profile2) = meterIndex;
}

void G27Edits::ClearFlags() {
  ChangeFlags.fill(false);
  InvalidFlags.fill(false);
}

void G27Edits::ResetSettings() {
  CurrentSettings = TSettingsG27{};
  EditedSettings = TSettingsG27{};
  ClearFlags();
}

bool G27Edits::CanWrite(Model selected, int meter1Index, int meter2Index) const {
  // A write needs the meters chosen, at least one change and no invalid field.
  return MetersChosen(selected, meter1Index, meter2Index) && AnyChanged() && !AnyInvalid();
}

EditResult ApplyTextSettings(const TSettingsG27& current, int bannerCode, int firmwareState,
                             const TextSettings& values) {
  Editor editor(current, bannerCode, firmwareState);
  // Each pair goes through Apply in turn; an error does not stop the later pairs.
  for (const auto& [key, value] : values) editor.Apply(key, value);
  return editor.Result();
}

bool AnyChange(const WriteInput& input) {
  for (bool flag : input.flags) {
    if (flag) return true;
  }
  return false;
}

TextRule RuleOfField(ChangeFlag flag) {
  const TextKey* text = TextKeyOf(flag);
  return text == nullptr ? nullptr : text->rule;
}

PinEdit DecidePin(const std::string& stateRead, bool checked, const std::string& text, bool unknownCountsAsOff) {
  // Examples: read ENABLED and unchecked sends "0". Read DISABLED, checked with "1234" sends
  // "1234". Read ENABLED, checked with empty text is no change. Read ENABLED, checked with "12" is
  // a change marked invalid.
  const bool stateChange = (!checked && stateRead == "ENABLED") || (checked && stateRead == "DISABLED") ||
                           (unknownCountsAsOff && checked && stateRead == "UNKNOWN");
  PinEdit edit;
  if (stateChange) {
    edit.changed = true;
    edit.send = checked ? text : "0";
  } else if (checked && !text.empty()) {
    edit.changed = true;  // a new PIN for a check already on
    edit.send = text;
  }
  // An unchecked PIN is never invalid, because "0" is sent.
  edit.invalid = edit.changed && checked && !IsValidPin(text);
  return edit;
}

bool MonitorChanged(const std::string& read, bool checked) {
  return (!checked && read == "1") || (checked && read == "0");
}

bool MetersChosen(Model selected, int meter1Index, int meter2Index) {
  // List index 0 means no meter; port 2 needs one only on the G27.
  return meter1Index != 0 && (selected != Model::G27 || meter2Index != 0);
}

int PortWithoutMeter(Model selected, const WriteInput& input) {
  // Gives the first port missing a meter: 1, or 2 on the G27, or 0 when none is missing.
  if (input.port1.meterIndex == 0) return 1;
  return MetersChosen(selected, input.port1.meterIndex, input.port2.meterIndex) ? 0 : 2;
}

TextSettings TextSettingsFromFile(const NetworkFileValues& file, int bannerCode, int firmwareState,
                                  const std::string& currentMode) {
  const ModelFeatures f = FeaturesOf(bannerCode, firmwareState);
  TextSettings out;
  auto put = [&out](const char* key, const std::string& value, bool supported = true) {
    if (supported) out[key] = value;
  };
  // The mode first: it decides which of the later values the panel takes.
  const size_t modeCount = bannerCode == banner::kH48 ? 3 : 4;
  // The file's mode is matched by name only, and it replaces currentMode when found.
  std::string mode = currentMode;
  for (size_t i = 0; f.mode && i < modeCount; ++i) {
    if (file.devMode == kModeNames[i]) {
      mode = std::to_string(i);
      out["DevMode"] = mode;
    }
  }
  // In the modem mode the result holds at most DevMode.
  if (mode == "3") return out;  // the modem mode: no network field is enabled
  const bool nano = bannerCode == banner::kG27Nano || bannerCode == banner::kG27NanoShort;
  put("Apn", file.apn);
  // A key the model lacks is left out, so Apply never reports it as unsupported.
  put("TcpPort", file.tcpPort, f.tcpPort);
  put("Server", file.server);
  put("Password", file.password);
  put("Login", file.login);
  put("KeepAlive", file.keepAlive);
  put("CTimeout", file.timeout, f.timeout);
  put("InitTime", file.initTime, f.powerTimes);
  put("WPwrUp", file.wPwrUp, f.powerTimes);
  put("PwrDnTime", file.pwrDnTime, f.powerTimes);
  // The active port is skipped in mode "0" and on the two Nano codes; a file value that matches
  // neither item is left out.
  if (f.activePort && mode != "0" && !nano) {
    // The list's items: "1", "2" on the G27, "RS232", "RS485" on the H48.
    const bool h48 = bannerCode == banner::kH48;
    const char* const items[] = {h48 ? "RS232" : "1", h48 ? "RS485" : "2"};
    for (int i = 0; i < 2; ++i) {
      if (file.activePort == items[i]) out["ActPort"] = std::to_string(i + 1);
    }
  }
  // An unchecked PIN goes out as "0", which ApplyPin reads as the check being off.
  put("SmsPin", file.sms ? file.smsPin : "0", f.smsPin);
  put("SimPin", file.sim ? file.simPin : "0", f.simPin);
  put("Monitor", file.monitor ? "1" : "0", f.monitor);
  return out;
}

}  // namespace tolva::g27
