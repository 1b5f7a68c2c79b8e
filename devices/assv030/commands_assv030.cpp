#include "devices/assv030/commands_assv030.h"

#include "core/link/answer_text.h"
#include "core/serial/secret_rules.h"
#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "devices/assv030/fields_assv030.h"

namespace tolva::assv030 {

namespace {
// The GPRS password and the SIM PIN go out as "AT$PASSW=" and "AT$SIMPIN=".
const SecretFields kSecrets{Assv030Fields()};
}  // namespace

MeterChoice ChooseMeter(const TSettingsASSV30& read, int lastMeterIndex) {
  const std::optional<int> profile = ParseWholeNumber(read.Profile);
  if (!profile) return {lastMeterIndex, false};
  // The port's values are numbers here, or the read ends with the command's error.
  const std::optional<int> preset =
      PresetOfPort(*profile, NumberOf("AT$PORT1?", read.Speed), NumberOf("AT$PORT1?", read.DataBits),
                   NumberOf("AT$PORT1?", read.StopBits), read.Parity, lastMeterIndex);
  return preset ? MeterChoice{*preset, true} : MeterChoice{lastMeterIndex, false};
}

std::string AbonentForDevice(const std::string& shown) {
  std::string value;
  for (char c : shown) {
    if (c != '-' && c != '(' && c != ')' && c != ' ') value += c;
  }
  return value == "+7" ? std::string() : value;
}

std::string AbonServerForDevice(const std::string& shown) {
  std::string value = shown;
  for (char& c : value) {
    if (c == ' ') c = '0';
  }
  return value == "000.000.000.000" ? std::string() : value;
}

std::vector<WriteCommand> BuildWriteCommands(const WriteInput& in) {
  const ChangeFlags& f = in.flags;
  const TSettingsASSV30& e = in.edited;
  std::vector<WriteCommand> out;
  if (f.ImeiChanged) out.push_back({1, "AT$MDMID=" + e.Imei});
  if (f.ApnChanged) out.push_back({2, "AT$APN=" + e.Apn});
  if (f.KeepAliveChanged) out.push_back({3, "AT$KEEPALIVE=" + e.KeepAlive});
  if (f.ServerChanged) out.push_back({4, "AT$SERVER1=" + e.Server});
  // A login or password change with either edited value empty (an unedited
  // one is empty too) clears the pair first; what is kept is sent again after.
  if ((f.LoginChanged || f.PasswordChanged) && (e.Login.empty() || e.Password.empty())) {
    out.push_back({5, "AT$PPPCLR"});
  }
  const std::string& login = f.LoginChanged ? e.Login : in.current.Login;
  if (!login.empty()) out.push_back({6, "AT$LOGIN=" + login});
  const std::string& password = f.PasswordChanged ? e.Password : in.current.Password;
  if (!password.empty()) out.push_back({7, "AT$PASSW=" + password});
  if (f.CTimeoutChanged) out.push_back({8, "AT$CTIMEOUT=" + e.CTimeout});
  if (f.SimPinChanged) out.push_back({9, "AT$SIMPIN=" + e.SimPinOut});
  if (f.PortChanged) {
    out.push_back({11, "AT$PORT1=" + PortSettingsString(in.port)});
    const int last = in.port.lastMeterIndex >= 0 ? in.port.lastMeterIndex : ManualPresetIndex();
    std::string profile;
    if (in.port.meterIndex == last) {
      profile = std::to_string(kManualProfile);
    } else {
      // A preset chosen before any read has no profile text yet: its own index.
      profile = e.Profile.empty() ? std::to_string(in.port.meterIndex) : e.Profile;
    }
    out.push_back({11, "AT$PROFILE1=" + profile});
  }
  if (f.AbonentChanged) out.push_back({12, "AT$ABONENT=" + AbonentForDevice(e.Abonent)});
  if (f.AbonServerChanged) out.push_back({13, "AT$ABONSERVER=" + AbonServerForDevice(e.AbonServer)});
  if (f.AbonTimeChanged) out.push_back({14, "AT$ABONTIME=" + e.AbonTime});
  return out;
}

}  // namespace tolva::assv030
