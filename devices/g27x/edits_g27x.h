#pragma once
// What an edit changes and whether it is valid, shared by the panel (its
// change handlers) and the command line (key=value pairs and settings files
// applied to a fresh read). Every handler compares the new value with the
// last read, keeps the changed value for the write and sets the item's
// change and invalid flags.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/settings/edit_records.h"
#include "devices/g27x/commands_g27x.h"
#include "devices/g27x/settings_file_g27x.h"
#include "devices/g27x/settings_g27x.h"
#include "devices/g27x/usable_items_g27x.h"

namespace tolva::g27x {

// The longest texts the panel's fields hold.
inline constexpr size_t kTextMaxLength = 128;
inline constexpr size_t kPinMaxLength = 4;

// Field rules (checked only for changed values).
bool IsValidKeepAlive(const std::string& text);   // whole number 10 .. 600
bool IsValidCTimeout(const std::string& text);    // whole number 1 .. 4320
bool IsValidTcpPortNumber(const std::string& text);  // whole number 1 .. 65535
bool IsValidTcpServer(const std::string& text);   // "" or RS232|RS485 @ host : 1-5 digits
bool IsAsciiText(const std::string& text);        // no byte of 128 or above
bool IsValidPin(const std::string& text);         // exactly 4 characters, not "0000"
// A value that would end the command line early (CR, LF, other controls) is never sent.
bool HasControlCharacter(const std::string& text);
// The rule of a text item (keep-alive, reboot time, TCP ports, per-SIM texts).
bool TextIsValid(int flag, const std::string& text);

// The first max characters (UTF-8 code points) of text, as a field of that length holds it.
std::string FirstCharacters(const std::string& text, size_t max);

// The records and flags a panel keeps, both flags by item. Each Change...
// applies one control's new value as that control's handler does.
struct G27XEdits : EditRecords<TSettingsG27X, ChangeFlags, InvalidFlags> {
  // A text item (keep-alive, reboot time, TCP port n, a SIM's text) now reads text.
  void ChangeText(int flag, const std::string& text);
  // The mode list's index (-1 without a selection); tracked only once a mode was read.
  void ChangeDevMode(int index);
  // The time zone's POSIX text, "" without a selection.
  void ChangeTimeZone(const std::string& posix);
  // A PIN switch and its text: the SMS command PIN, or SIM n's PIN.
  void ChangeSmsPin(bool on, const std::string& text);
  void ChangeSimPin(int sim, bool on, const std::string& text);
  // Port n's meter list chose item meterIndex; valid: the port has a meter, a
  // COM port and all four line parameters.
  void ChangeMeter(int port, int meterIndex, bool valid);
  // Port n's lists (list indices) after a change of a line parameter.
  void ChangePortLists(int port, int speedIndex, int bitsIndex, int stopIndex, int parityIndex, int meterIndex);

  // Defaults everywhere, every flag cleared.
  void ResetSettings() { *this = G27XEdits{}; }
  // At least one item changed and none invalid.
  bool CanWrite() const { return AnyChanged() && !AnyInvalid(); }
};

// A PIN switch and its text, which a settings file sets together.
struct PinSetting {
  bool on = false;
  std::string text;

  bool operator==(const PinSetting&) const = default;
};

// What a loaded settings file changes on a modem as read: each value as its
// control takes it; an empty value leaves its control as it is. The panel puts
// these into its controls, tolva-cli through the same edit rules.
struct FileApplication {
  std::optional<int> devModeIndex;  // the first mode item with the file's text
  std::optional<std::string> keepAlive;
  std::optional<std::string> ctimeout;
  std::optional<int> timeZoneRow;   // -1: the list loses its selection
  std::array<std::optional<int>, 2> tcpPorts;  // also empty when the file's text is no number
  std::optional<PinSetting> smsPin;
  struct Sim {
    std::array<std::optional<std::string>, kSimPin> texts;  // by SimItem: access point .. TCP4
    std::optional<PinSetting> pin;
  };
  std::array<Sim, 2> sims;
};
// Only the items UsableItemsOf(read) names take the file's values.
FileApplication ApplicationOfFile(const NetworkFileValues& file, const TSettingsG27X& read);
// The file's values through the edit rules, in the file's key order.
void ApplyFile(G27XEdits& edits, const FileApplication& file);

// Settings given as key=value text for the command line. Keys: DevMode
// (0-3, TNET, TCPCLIENT, TCPSERVER, MODEM or the list's text), KeepAlive,
// CTimeout, TzData (POSIX text of a listed zone), TcpPort1, TcpPort2, SmsPin
// ("0" switches it off, four characters switch it on), and per SIM n:
// SimNApn, SimNLogin, SimNPassword, SimNTnet, SimNSntp, SimNTcp1 .. SimNTcp4,
// SimNPin; ports: ProfileN (a preset index) or PortN ("9600,8,N,1", by hand).
using TextSettings = std::map<std::string, std::string>;

struct EditResult {
  WriteInput input;
  G27XEdits state;
  std::string error;  // empty when every value was taken and valid
};

// The keys ApplyTextSettings takes on this modem as read (see UsableItemsOf).
std::set<std::string> WritableKeys(const TSettingsG27X& read);

// Applies the file (if any), then the pairs, to a fresh read; only what
// differs is flagged; what the panel would refuse, and a pair for an item the
// modem lacks (UsableItemsOf), is an error.
EditResult ApplyTextSettings(const TSettingsG27X& current, const std::optional<NetworkFileValues>& file,
                             const TextSettings& values);

}  // namespace tolva::g27x
