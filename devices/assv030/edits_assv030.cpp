/*
 * Turns edits of the ASSV030 panel into change flags, edited values and validity flags, and
 * applies settings given as key and value text through the same edit methods. Each Change method
 * compares the new text with CurrentSettings, keeps only a changed value in EditedSettings and
 * sets that field's Invalid flag; ChangeMeter and ChangePort decide whether the port line and
 * profile are written. ApplyTextSettings starts from a fresh Assv030Edits holding the read
 * settings, replays each given key, refuses Device with Port, and fills the WriteInput
 * BuildWriteCommands takes. CurrentSettings must be set before any Change call, since every
 * comparison uses it.
 */
#include "devices/assv030/edits_assv030.h"

#include <optional>

#include "core/link/answer_text.h"
#include "core/link/command_text.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/assv030/fields_assv030.h"

namespace tolva::assv030 {

namespace {

// The change test every text field makes: changed fields go to EditedSettings.
bool Apply(const std::string& text, const std::string& current, bool unchanged, bool& changed,
           std::string& edited) {
  // unchanged forces "no change" even when the text differs. A field edited back to its read
  // value, e.g. current "internet" and text "internet", clears its edited value again.
  changed = !unchanged && text != current;
  edited = changed ? text : std::string();
  return changed;
}

// False for text that is not a whole number; the captureless lambdas below convert to this
// function pointer.
bool NumberWhere(const std::string& text, bool (*rule)(int)) {
  const std::optional<int> n = ParseWholeNumber(text);
  return n && rule(*n);
}

// A full subscriber number such as "+7(916)123-45-67" has 16 non-blank characters; blanks count as
// nothing typed.
size_t NonBlankCount(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += c != ' ' ? 1 : 0;
  return count;
}

}  // namespace

void Assv030Edits::ChangeImei(const std::string& text) {
  Apply(text, CurrentSettings.Imei, false, ImeiChanged, EditedSettings.Imei);
  // "0" is refused even unchanged; an empty IMEI only when it empties a value that was read.
  ImeiInvalid = text == "0" || (text.empty() && ImeiChanged);
}

void Assv030Edits::ChangeApn(const std::string& text) {
  Apply(text, CurrentSettings.Apn, false, ApnChanged, EditedSettings.Apn);
  // Empty is refused only as a change, that is when the read value was not empty.
  ApnInvalid = text.empty() && ApnChanged;
}

void Assv030Edits::ChangeServer(const std::string& text) {
  Apply(text, CurrentSettings.Server, false, ServerChanged, EditedSettings.Server);
  ServerInvalid = text.empty() && ServerChanged;
}

void Assv030Edits::ChangeLogin(const std::string& text) {
  Apply(text, CurrentSettings.Login, false, LoginChanged, EditedSettings.Login);
}

void Assv030Edits::ChangePassword(const std::string& text) {
  Apply(text, CurrentSettings.Password, false, PasswordChanged, EditedSettings.Password);
}

void Assv030Edits::ChangeKeepAlive(const std::string& text) {
  Apply(text, CurrentSettings.KeepAlive, false, KeepAliveChanged, EditedSettings.KeepAlive);
  // Only a changed value is checked, so a read value out of range is not flagged until it is
  // edited.
  KeepAliveInvalid = KeepAliveChanged && !NumberWhere(text, [](int n) { return n < 65536; });
}

void Assv030Edits::ChangeCTimeout(const std::string& text) {
  Apply(text, CurrentSettings.CTimeout, false, CTimeoutChanged, EditedSettings.CTimeout);
  // 1..65535: zero is refused.
  CTimeoutInvalid = CTimeoutChanged && !NumberWhere(text, [](int n) { return n <= 65535 && n != 0; });
}

void Assv030Edits::ChangeAbonTime(const std::string& text) {
  Apply(text, CurrentSettings.AbonTime, false, AbonTimeChanged, EditedSettings.AbonTime);
  // 2..30 inclusive.
  AbonTimeInvalid = AbonTimeChanged && !NumberWhere(text, [](int n) { return n >= 2 && n <= 30; });
}

void Assv030Edits::ChangeAbonent(const std::string& text) {
  const size_t typed = NonBlankCount(text);
  // Checked whether or not the field changed: only 16 (a full number) and 6 (the untouched count)
  // pass.
  AbonentInvalid = typed != 6 && typed != 16;
  // An untouched mask is what an adapter without a number shows: no change.
  const bool untouched = typed == 6 && CurrentSettings.Abonent.empty();
  // A field cleared back to the untouched count after a number was read still counts as a change,
  // which the write sends as an empty number.
  Apply(text, CurrentSettings.Abonent, untouched, AbonentChanged, EditedSettings.Abonent);
}

void Assv030Edits::ChangeAbonServer(const std::string& text) {
  // Three non-blank characters or fewer counts as nothing typed: no check, and no change when no
  // server was read.
  const bool nothingTyped = NonBlankCount(text) <= 3;
  // Complete means no blank left and every dot-separated part a number 0..255.
  bool complete = text.find(' ') == std::string::npos;
  if (complete) {
    for (const std::string& part : SplitAt(text, '.')) {
      const std::optional<int> octet = ParseWholeNumber(part);
      if (!octet || *octet < 0 || *octet > 255) complete = false;
    }
  }
  AbonServerInvalid = !nothingTyped && !complete;
  const bool untouched = nothingTyped && CurrentSettings.AbonServer.empty();
  Apply(text, CurrentSettings.AbonServer, untouched, AbonServerChanged, EditedSettings.AbonServer);
}

void Assv030Edits::ChangeSimPin(bool ticked, const std::string& pin) {
  const std::string& state = CurrentSettings.SimPin;
  // Toggled means ticking a PIN that is DISABLED or UNKNOWN, or unticking one that is ENABLED;
  // unticking sends "0".
  const bool toggled = (ticked && (state == "DISABLED" || state == "UNKNOWN")) || (!ticked && state == "ENABLED");
  if (toggled) {
    SimPinChanged = true;
    EditedSettings.SimPinOut = ticked ? pin : "0";
  } else if (ticked && !pin.empty()) {
    SimPinChanged = true;
    EditedSettings.SimPinOut = pin;
  } else {
    SimPinChanged = false;
    EditedSettings.SimPinOut.clear();
  }
  // Only a PIN to be sent is checked: shorter than kPinLength, or "0000".
  SimPinInvalid = SimPinChanged && ticked && (pin.size() < static_cast<size_t>(kPinLength) || pin == "0000");
}

void Assv030Edits::ChangeMeter(int i, int last) {
  // Before a read there is no profile, so choosing a meter marks nothing.
  if (CurrentSettings.Profile.empty()) return;
  const std::optional<int> p = ParseWholeNumber(CurrentSettings.Profile);
  // Choosing the read profile again, or the last item while profile 0 was read, is no change.
  // Profile "8" read: choosing 8 clears Profile, choosing 12 stores "12".
  if ((p && i == *p) || (p && *p == 0 && i == last)) {
    PortChanged = false;
    EditedSettings.Profile.clear();
  } else {
    PortChanged = true;
    EditedSettings.Profile = std::to_string(i);
  }
}

void Assv030Edits::ChangePort(int speedIndex, int bitsIndex, int stopIndex, int parityIndex, int meterIndex) {
  const TSettingsASSV30& s = CurrentSettings;
  auto number = [](const std::string& text) { return ParseWholeNumber(text).value_or(-1); };
  // Compared with the list codes of the read values; a read value that is not a number gives -1 on
  // its side.
  const bool unchanged = speedIndex == SpeedToIndex(number(s.Speed)) && bitsIndex == BitsToIndex(number(s.DataBits)) &&
                         stopIndex == StopToIndex(number(s.StopBits)) && parityIndex == ParityToIndex(s.Parity) &&
                         meterIndex == s.DeviceIndex;
  // Replaces the PortChanged that ChangeMeter set, so it must run after ChangeMeter.
  PortChanged = !unchanged;
}

bool Assv030Edits::AnyInvalid() const {
  return ImeiInvalid || ApnInvalid || ServerInvalid || KeepAliveInvalid || CTimeoutInvalid || SimPinInvalid ||
         AbonentInvalid || AbonServerInvalid || AbonTimeInvalid;
}

// Also clears CurrentSettings, so it must be set again before the next edit.
void Assv030Edits::ResetSettings() { *this = Assv030Edits{}; }

// Item 0 is the meter list's prompt, so no meter chosen means no write; at least one change and no
// invalid field are needed too.
bool Assv030Edits::CanWrite(int meterIndex) const { return meterIndex != 0 && Any() && !AnyInvalid(); }

// --- Settings given as text -------------------------------------------------

namespace {

// "+79161234567" or "+7(916)123-45-67" -> the field's text; "" -> the untouched mask.
std::optional<std::string> AbonentFieldText(const std::string& value) {
  if (value.empty()) return std::string(kAbonentUntouched);
  // The device's form "+79161234567" is turned into the field's form; the field's own form passes
  // when stripping its marks leaves 12 characters.
  if (value.size() == 12 && value.rfind("+7", 0) == 0) return AbonentOfAnswer(value);
  if (value.size() == 16 && AbonentForDevice(value).size() == 12) return value;
  return std::nullopt;
}

struct PortText {
  int speedIndex, bitsIndex, stopIndex, parityIndex;
};

// "9600,8,N,1" gives codes 5, 1, 0 and 0; parity must be a single letter, so "none" is refused
// here.
std::optional<PortText> ParsePortText(const std::string& text) {
  const std::vector<std::string> parts = SplitAt(text, ',');
  if (parts.size() != 4) return std::nullopt;
  const std::optional<int> speed = ParseWholeNumber(parts[0]);
  const std::optional<int> bits = ParseWholeNumber(parts[1]);
  const std::optional<int> stop = ParseWholeNumber(parts[3]);
  PortText port{speed ? SpeedToIndex(*speed) : -1, bits ? BitsToIndex(*bits) : -1, stop ? StopToIndex(*stop) : -1,
                parts[2].size() == 1 ? ParityToIndex(parts[2]) : -1};
  // The panel's speed list ends at 115200 (code 9).
  if (port.speedIndex < 0 || port.speedIndex > 9 || port.bitsIndex < 0 || port.stopIndex < 0 || port.parityIndex < 0) {
    return std::nullopt;
  }
  return port;
}

}  // namespace

EditResult ApplyTextSettings(const TSettingsASSV30& current, int lastMeterIndex, const TextSettings& values) {
  EditResult result;
  Assv030Edits edits;
  edits.CurrentSettings = current;
  // The port lists as the read left them.
  auto number = [](const std::string& text) { return ParseWholeNumber(text).value_or(-1); };
  // The starting point is the read port; a part that is not a number gives code -1.
  PortText port{SpeedToIndex(number(current.Speed)), BitsToIndex(number(current.DataBits)),
                StopToIndex(number(current.StopBits)), ParityToIndex(current.Parity)};
  int meter = current.DeviceIndex;
  bool portGiven = false;

  for (const auto& [key, value] : values) {
    // The panel's limits (length, range, pattern) hold before any edit rule.
    if (const FieldRule* rule = FindField(Assv030Fields(), key)) {
      // A key with no field rule goes straight to its edit below.
      result.error = FieldValueError(*rule, value);
      if (!result.error.empty()) return result;
    }
    if (key == "Imei") {
      edits.ChangeImei(value);
    } else if (key == "Apn") {
      edits.ChangeApn(value);
    } else if (key == "Server") {
      edits.ChangeServer(value);
    } else if (key == "KeepAlive") {
      edits.ChangeKeepAlive(value);
    } else if (key == "Login") {
      edits.ChangeLogin(value);
    } else if (key == "Password") {
      edits.ChangePassword(value);
    } else if (key == "CTimeout") {
      edits.ChangeCTimeout(value);
    } else if (key == "AbonTime") {
      edits.ChangeAbonTime(value);
    } else if (key == "SimPin") {
      // "0" turns the PIN off; any other value ticks it with that value as the PIN.
      if (value == "0") {
        edits.ChangeSimPin(false, "");
      } else {
        edits.ChangeSimPin(true, value);
      }
    } else if (key == "Abonent") {
      const std::optional<std::string> text = AbonentFieldText(value);
      if (!text) {
        result.error = "Abonent: ожидается +7 и десять цифр: " + value;
        return result;
      }
      edits.ChangeAbonent(*text);
    } else if (key == "AbonServer") {
      const std::string text = value.empty() ? std::string(kAbonServerUntouched) : AbonServerOfAnswer(value);
      // An empty result means the server text could not be read as an address.
      if (text.empty()) {
        result.error = "AbonServer: ожидаются четыре числа через точку: " + value;
        return result;
      }
      edits.ChangeAbonServer(text);
    } else if (key == "Device") {
      const std::optional<int> index = ParseWholeNumber(value);
      // The last item is the manual one and is not a preset: with lastMeterIndex 56, Device takes
      // 1..55.
      if (!index || *index < 1 || *index >= lastMeterIndex) {
        result.error = "Device: номер прибора учета от 1 до " + std::to_string(lastMeterIndex - 1) + ": " + value;
        return result;
      }
      meter = *index;
      const TStructSetDevice& preset = PresetTable[meter];
      // The port lists take the preset's codes; a speed with no code leaves speedText empty below.
      port = {preset.speedCode, preset.dataBitsCode, preset.stopBitsCode, preset.parityCode};
    } else if (key == "Port") {
      const std::optional<PortText> parsed = ParsePortText(value);
      if (!parsed) {
        result.error = "Port: ожидается скорость,биты,чётность,стоп-биты, например 9600,8,N,1: " + value;
        return result;
      }
      port = *parsed;
      portGiven = true;
    } else {
      result.error = "неизвестный параметр: " + key;
      return result;
    }
  }
  // Checked after the loop, so both values are first parsed and checked on their own.
  if (values.count("Device") != 0 && portGiven) {
    result.error = "Device и Port вместе не задаются";
    return result;
  }
  // A port given by hand means the meter list's last item.
  if (portGiven) meter = lastMeterIndex;
  if (values.count("Device") != 0 || portGiven) {
    // ChangeMeter runs first so that ChangePort's comparison decides PortChanged when a port is
    // given; Device alone leaves it to ChangeMeter.
    edits.ChangeMeter(meter, lastMeterIndex);
    if (portGiven) edits.ChangePort(port.speedIndex, port.bitsIndex, port.stopIndex, port.parityIndex, meter);
  }

  // In a fixed order, so the first flagged field in this list is the one named.
  const std::pair<bool, const char*> invalid[] = {
      {edits.ImeiInvalid, "Imei"},         {edits.ApnInvalid, "Apn"},
      {edits.ServerInvalid, "Server"},     {edits.KeepAliveInvalid, "KeepAlive"},
      {edits.CTimeoutInvalid, "CTimeout"}, {edits.SimPinInvalid, "SimPin"},
      {edits.AbonentInvalid, "Abonent"},   {edits.AbonServerInvalid, "AbonServer"},
      {edits.AbonTimeInvalid, "AbonTime"}};
  for (const auto& [bad, name] : invalid) {
    if (bad) {
      result.error = std::string(name) + ": недопустимое значение";
      return result;
    }
  }
  result.input.edited = edits.EditedSettings;
  result.input.current = current;
  result.input.flags = edits.Flags();
  // A code of -1 leaves the speed text empty, and PortSettingsString then starts the line with a
  // bare comma.
  result.input.port.speedText = port.speedIndex >= 0 ? std::to_string(IndexToSpeed(port.speedIndex)) : std::string();
  result.input.port.bitsIndex = port.bitsIndex;
  result.input.port.parityIndex = port.parityIndex;
  result.input.port.stopIndex = port.stopIndex;
  result.input.port.meterIndex = meter;
  // Passed on so the write sends the manual profile 99 when meter is the list's last item.
  result.input.port.lastMeterIndex = lastMeterIndex;
  return result;
}

}  // namespace tolva::assv030
