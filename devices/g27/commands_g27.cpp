/*
 * Builds the ordered write commands of a G27-family modem from the change flags. Each command is
 * tagged with a group number that serves as its progress position, ending with AT$SAVE at 20 to
 * match kProgressSteps of 21. The field checks here are the rules the editor applies to changed
 * values. Secret masking is handed to the shared routine.
 */
#include "devices/g27/commands_g27.h"

#include <array>

#include "core/serial/secret_rules.h"
#include "core/link/command_text.h"
#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "devices/g27/fields_g27.h"

namespace tolva::g27 {

// The PPP password and the two PINs never show in a status line or the exchange log.
const SecretFields kSecrets{G27Fields()};

namespace {

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx): "1234" gives 4 and a two-byte
// Cyrillic letter gives 1.
int CodePointCount(const std::string& utf8) {
  int count = 0;
  for (unsigned char ch : utf8) {
    if ((ch & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

std::vector<WriteCommand> BuildWriteCommands(const WriteInput& in, int bannerCode) {
  const ChangeFlags& f = in.flags;
  const TSettingsG27& e = in.edited;
  const TSettingsG27& c = in.current;
  std::vector<WriteCommand> out;
  auto add = [&out](int group, std::string command) { out.push_back({group, std::move(command)}); };

  if (f[kFlagApn]) add(0, "AT$APN=" + e.Apn);
  if (f[kFlagKeepAlive]) add(1, "AT$KEEPALIVE=" + e.KeepAlive);
  if (f[kFlagServer]) {
    const std::string& mode = f[kFlagDevMode] ? e.DevMode : c.DevMode;
    add(2, (mode == "2" ? "AT$SERVER2=" : "AT$SERVER1=") + e.Server);
  }
  // ChangeText leaves the edited text of an unchanged field empty. So changing only the login to
  // "x" while the password reads "p" sends AT$PPPCLR, AT$LOGIN=x, AT$PASSW=p.
  if ((f[kFlagLogin] || f[kFlagPassword]) && (e.Login.empty() || e.Password.empty())) add(3, "AT$PPPCLR");
  // Clearing the PPP pair wipes both, so the unchanged one is sent again.
  const std::string& login = f[kFlagLogin] ? e.Login : c.Login;
  // A non-empty login or password is sent on every write, changed or not.
  if (!login.empty()) add(4, "AT$LOGIN=" + login);
  const std::string& password = f[kFlagPassword] ? e.Password : c.Password;
  if (!password.empty()) add(5, "AT$PASSW=" + password);
  if (f[kFlagDevMode]) add(6, "AT$DEVMODE=" + e.DevMode);
  if (f[kFlagCTimeout]) add(7, "AT$CTIMEOUT=" + e.CTimeout);
  if (f[kFlagTcpPort]) {
    // On the old Nano firmware the TCP port goes out as AT$PROFILE1, and port 1's profile command
    // is left out there.
    add(8, (bannerCode == banner::kG27NanoOldFirmware ? "AT$PROFILE1=" : "AT$TCPPORT=") + e.TcpPort);
  }
  if (f[kFlagWPwrUp]) add(9, "AT$WPWRUP=" + e.WPwrUp);
  if (f[kFlagInitTime]) add(10, "AT$INITTIME=" + e.InitTime);
  if (f[kFlagPwrDnTime]) add(11, "AT$PWRDNTIME=" + e.PwrDnTime);
  if (f[kFlagActPort]) add(12, "AT$ACTPORT=" + e.ActPort);
  if (f[kFlagSimPin]) add(13, "AT$SIMPIN=" + e.SimPinOut);
  if (f[kFlagSmsPin]) add(14, "AT$SMSPIN=" + e.SmsPinOut);
  if (f[kFlagMonitor]) add(15, "AT$MONITOR=" + e.Monitor);
  if (f[kFlagPort1]) {
    add(16, "AT$PORT1=" + PortSettingsString(in.port1));
    if (bannerCode != banner::kG27NanoOldFirmware) {
      // A manual port sends profile 99.
      add(16, "AT$PROFILE1=" + (in.port1.manual ? std::string("99") : std::to_string(e.Profile1)));
    }
  }
  if (f[kFlagPort2]) {
    add(18, "AT$PORT2=" + PortSettingsString(in.port2));
    add(18, "AT$PROFILE2=" + (in.port2.manual ? std::string("99") : std::to_string(e.Profile2)));
  }
  // The modem takes a second to store what it saved.
  out.push_back({20, kSaveCommand, 1000});
  return out;
}

std::string MaskSecrets(const std::string& text) { return MaskCommandSecrets(text); }

bool IsValidKeepAlive(const std::string& text) {
  auto value = ParseWholeNumber(text);
  return value && *value <= 65535;
}

bool IsValidNonZeroNumber(const std::string& text) {
  auto value = ParseWholeNumber(text);
  return value && *value <= 65535 && *value != 0;
}

// "1234" passes; "0000", "123" and "12345" fail.
bool IsValidPin(const std::string& text) {
  return CodePointCount(text) == 4 && text != "0000" && !HasControlCharacter(text);
}

bool IsSendableValue(const std::string& text) { return !HasControlCharacter(text); }

bool IsValidRequiredValue(const std::string& text) { return !text.empty() && IsSendableValue(text); }

}  // namespace tolva::g27
