#pragma once
// What may travel inside a text command, and how a command may be shown.
// Values typed by a person, read from a file or taken from a device's answer
// end up behind "AT$...=": a CR or LF among them would end the command early
// and start another on the wire, so the link refuses any command holding a
// control character. Status lines, CLI output and the exchange log show a
// command only through CommandForDisplay, which hides every secret it carries.

#include <optional>
#include <string>

namespace tolva {

// Codes below 32, and 127.
bool IsControlCharacter(char c);
// The position of the first control character in text, if any.
std::optional<size_t> FirstControlCharacter(const std::string& text);
inline bool HasControlCharacter(const std::string& text) { return FirstControlCharacter(text).has_value(); }

// Control characters written out ("\r", "\n", "\t", otherwise "\xNN"), so that
// a text shown on one line stays on one line and nothing in it is invisible.
std::string VisibleControls(const std::string& text);

// The command with the value of every secret it carries replaced by "****"
// (so neither the secret nor its length shows), by the rules the families
// registered (core/serial/secret_rules.h): the PPP password and the PINs of
// the GSM modems ("AT$PASSW=", "AT$SIMPIN=", "AT$SMSPIN=" ...), the T75
// network key, and the administrator password ("p=" part) of a console
// abonent's parameter string ("AT$ABPARAMS=").
std::string MaskCommandSecrets(const std::string& command);

// The command as a status line or a log shows it: secrets masked, control
// characters written out.
std::string CommandForDisplay(const std::string& command);

}  // namespace tolva
