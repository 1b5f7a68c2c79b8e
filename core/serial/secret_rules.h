#pragma once
// The one rule that keeps passwords and PINs out of every text the program
// shows or records. A family registers the names of its secret settings
// ("PASSW", "SIMPIN" ...); the rule then hides the value in a command that
// sets one ("AT$PASSW=..."), and in an answer line that reports one
// ("$PASSW: ..."), whatever the line's direction.

#include <initializer_list>
#include <string>
#include <vector>

namespace tolva {

enum class SecretKind {
  WholeValue,    // everything after "=" (or after the answer's ":") is the secret
  PasswordParts,  // a "name=value;..." parameter string whose "p" parts are secret
  NamedItem       // an item "name=value" in a line of such items: the value and the rest of the line
};

struct SecretRule {
  std::string name;  // "PASSW": commands "AT$PASSW=" (or AT% / AT+), answers "PASSW:"; an item "password="
  SecretKind kind = SecretKind::WholeValue;
};

// Adds a rule (a name registered twice counts once). Safe from any thread.
void RegisterSecret(const SecretRule& rule);
std::vector<SecretRule> RegisteredSecrets();

// Registers its rules when constructed: families keep one at namespace scope
// beside the commands that carry their secrets.
struct SecretRegistration {
  explicit SecretRegistration(std::initializer_list<SecretRule> rules) {
    for (const auto& rule : rules) RegisterSecret(rule);
  }
};

// One line of text (no CR or LF in it) with every secret value it carries
// replaced by "****" (so neither the secret nor its length shows).
std::string MaskSecretsInLine(const std::string& line);

// A console's parameter string ("p=654321h;n=5;a=f") with the value of every
// part named p replaced by "****"; a ';' inside such a value is hidden with it
// (the value runs to the next "n=", "a=" or "t=" part).
std::string MaskParameterPasswords(const std::string& params);

// Masks a byte stream one line at a time, as its pieces arrive: a value whose
// name came in an earlier piece is still hidden. Not thread-safe: one per
// direction of one port.
class StreamSecretMask {
 public:
  // The masked form of the next piece of the stream.
  std::string Next(const std::string& piece);
  void Reset();

 private:
  std::string line_;     // the current line as it came so far
  size_t shownLength_ = 0;  // how much of its masked form has been given out
  bool hidingRest_ = false;  // a long line's secret began: drop it to the line's end
};

}  // namespace tolva
