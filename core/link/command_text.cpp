/*
 * Looks for control characters in command text and produces its display form. For display, secrets
 * are masked first and control characters are written out after.
 */
#include "core/link/command_text.h"

#include <cstdio>

#include "core/serial/secret_rules.h"

namespace tolva {


bool IsControlCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

std::optional<size_t> FirstControlCharacter(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsControlCharacter(text[i])) return i;
  }
  return std::nullopt;
}

std::string VisibleControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!IsControlCharacter(c)) {
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char code[5];
      // Other control characters appear as two hex digits, so ESC (27) becomes "\x1B"; the buffer
      // fits those four characters and the NUL.
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += code;
    }
  }
  return out;
}

// The same rule as the exchange log's: the secrets the families registered.
std::string MaskCommandSecrets(const std::string& command) { return MaskSecretsInLine(command); }

// Masking runs on the raw command, so the secret rules see it before its control characters are
// written out.
std::string CommandForDisplay(const std::string& command) { return VisibleControls(MaskCommandSecrets(command)); }

}  // namespace tolva
