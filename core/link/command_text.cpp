#include "core/link/command_text.h"

#include <array>
#include <cstdio>

namespace tolva {

namespace {
constexpr const char* kMask = "****";

// Commands whose whole value is a secret.
// The G27 family and the console; the G27X per SIM; the T75 network key.
constexpr std::array<const char*, 8> kSecretValues{"AT$PASSW=",      "AT$SIMPIN=",      "AT$SMSPIN=",
                                                   "AT$SIM1PASSW=", "AT$SIM2PASSW=",  "AT$SIM1PIN=",
                                                   "AT$SIM2PIN=",   "AT$NETKEY="};
// A parameter string whose "p=" part (any case) is the administrator password.
constexpr const char* kAbonentParams = "AT$ABPARAMS=";

bool StartsWithIgnoringCase(const std::string& text, size_t at, const std::string& prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[at + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

// "p=654321h;a=f" -> "p=****;a=f": every part named p, as the console reads it.
std::string MaskPasswordParts(const std::string& params) {
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t end = params.find(';', start);
    const std::string part = params.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t equals = part.find('=');
    const std::string name = equals == std::string::npos ? part : part.substr(0, equals);
    if (equals != std::string::npos && (name == "p" || name == "P")) {
      out += part.substr(0, equals + 1) + kMask;
    } else {
      out += part;
    }
    if (end == std::string::npos) return out;
    out += ';';
    start = end + 1;
  }
}
}  // namespace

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
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += code;
    }
  }
  return out;
}

std::string MaskCommandSecrets(const std::string& command) {
  for (const char* prefix : kSecretValues) {
    const size_t at = command.find(prefix);
    if (at != std::string::npos) return command.substr(0, at + std::string(prefix).size()) + kMask;
  }
  const std::string params = kAbonentParams;
  for (size_t at = 0; at < command.size(); ++at) {
    if (StartsWithIgnoringCase(command, at, params)) {
      return command.substr(0, at + params.size()) + MaskPasswordParts(command.substr(at + params.size()));
    }
  }
  return command;
}

std::string CommandForDisplay(const std::string& command) { return VisibleControls(MaskCommandSecrets(command)); }

}  // namespace tolva
