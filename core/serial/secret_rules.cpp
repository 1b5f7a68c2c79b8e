#include "core/serial/secret_rules.h"

#include <algorithm>
#include <mutex>

namespace tolva {

namespace {

constexpr const char* kMask = "****";

std::mutex& RulesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<SecretRule>& Rules() {
  static std::vector<SecretRule> rules;
  return rules;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

size_t FindIgnoringCase(const std::string& text, const std::string& what, size_t from = 0) {
  if (what.empty() || text.size() < what.size()) return std::string::npos;
  for (size_t at = from; at + what.size() <= text.size(); ++at) {
    bool same = true;
    for (size_t i = 0; i < what.size() && same; ++i) same = Upper(text[at + i]) == Upper(what[i]);
    if (same) return at;
  }
  return std::string::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the part that follows a password ends: at the next ";n=", ";a=" or
// ";t=" (the parts the console's editor puts after it), else at the end. A
// ';' inside the password (typed elsewhere) so stays hidden with it.
size_t PasswordEnd(const std::string& params, size_t from) {
  for (size_t at = params.find(';', from); at != std::string::npos; at = params.find(';', at + 1)) {
    size_t name = at + 1;
    while (name < params.size() && IsBlank(params[name])) ++name;
    if (name + 1 < params.size() && params[name + 1] == '=') {
      const char letter = Upper(params[name]);
      if (letter == 'N' || letter == 'A' || letter == 'T') return at;
    }
  }
  return std::string::npos;
}

}  // namespace

std::string MaskParameterPasswords(const std::string& params) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = params.find(';', start);
    const std::string part = params.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t equals = part.find('=');
    std::string name = equals == std::string::npos ? part : part.substr(0, equals);
    while (!name.empty() && IsBlank(name.front())) name.erase(0, 1);
    while (!name.empty() && IsBlank(name.back())) name.pop_back();
    if (equals != std::string::npos && (name == "p" || name == "P")) {
      out += part.substr(0, equals + 1) + kMask;
      end = PasswordEnd(params, start + equals + 1);
    } else {
      out += part;
    }
    if (end == std::string::npos) return out;
    out += ';';
    start = end + 1;
  }
}

namespace {

bool IsItemSeparator(char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; }

// Where the secret value starts in line under rule, or npos. A command sets it
// ("AT$NAME=", "AT%NAME=", "AT+NAME="), an answer reports it ("NAME:" after
// "$", "%", "+" or a blank), an item list carries it ("..., name=value, ...").
size_t ValueStart(const std::string& line, const SecretRule& rule) {
  if (rule.kind == SecretKind::NamedItem) {
    const std::string item = rule.name + "=";
    for (size_t at = FindIgnoringCase(line, item); at != std::string::npos; at = FindIgnoringCase(line, item, at + 1)) {
      if (at == 0 || IsItemSeparator(line[at - 1])) return at + item.size();
    }
    return std::string::npos;
  }
  // The earliest of the forms: everything before the value is shown as it
  // is, so a later form must not leave an earlier value in clear.
  size_t start = std::string::npos;
  for (const char* prefix : {"AT$", "AT%", "AT+"}) {
    const size_t command = FindIgnoringCase(line, prefix + rule.name + "=");
    if (command != std::string::npos) start = std::min(start, command + rule.name.size() + 4);
  }
  for (size_t at = FindIgnoringCase(line, rule.name + ":"); at != std::string::npos && at < start;
       at = FindIgnoringCase(line, rule.name + ":", at + 1)) {
    // A whole name only: "SIMPIN:" must not count as "PIN:".
    const char before = at == 0 ? ' ' : line[at - 1];
    if (before == '$' || before == '%' || before == '+' || before == ' ') {
      start = std::min(start, at + rule.name.size() + 1);
      break;
    }
  }
  return start;
}

// A PIN's answer reports whether the PIN is asked for, not the PIN itself
// ("SIMPIN: DISABLED"): such a word is no secret. A PIN is digits, so no PIN
// can be taken for one of these words.
constexpr const char* kPinStates[] = {"ENABLED", "DISABLED", "UNKNOWN"};

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool SameIgnoringCase(const std::string& a, const char* b, size_t length) {
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

enum class PinWord { None, Whole, Prefix };

// Whether an answer's PIN value is a state word, or (a line still arriving)
// could still become one.
bool LettersAndBlanksOnly(const std::string& text) {
  for (const char c : text) {
    if (c != ' ' && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

PinWord PinStateWord(const std::string& value, bool lineComplete) {
  size_t begin = 0;
  while (begin < value.size() && value[begin] == ' ') ++begin;
  size_t end = value.size();
  while (end > begin && (value[end - 1] == ' ' || value[end - 1] == '\t')) --end;
  const std::string text = value.substr(begin, end - begin);
  // Some firmware names the PIN before its state ("SMS DISABLED", "PIN
  // ENABLED"): a label of letters only may stand before the word.
  const size_t space = text.rfind(' ');
  const std::string label = space == std::string::npos ? std::string() : text.substr(0, space);
  const std::string word = space == std::string::npos ? text : text.substr(space + 1);
  if (!LettersAndBlanksOnly(label)) return PinWord::None;
  const bool wordGoesOn = !lineComplete && end == value.size();
  for (const char* state : kPinStates) {
    const std::string full(state);
    if (SameIgnoringCase(word, state, full.size())) return PinWord::Whole;
    if (wordGoesOn && word.size() < full.size() && SameIgnoringCase(word, state, word.size())) {
      return PinWord::Prefix;
    }
  }
  // Letters still arriving may yet be a label and its word; a PIN is digits.
  if (!lineComplete && LettersAndBlanksOnly(text)) return PinWord::Prefix;
  return PinWord::None;
}

// Where the state word starts in a value of digits, blanks and a state word
// alone ("0 DISABLED"); npos for any other value.
size_t StateAfterNumber(const std::string& line, size_t from) {
  size_t at = from;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == from || at >= line.size() || line[at] != ' ') return std::string::npos;
  while (at < line.size() && line[at] == ' ') ++at;
  size_t end = line.size();
  while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  const std::string word = line.substr(at, end - at);
  for (const char* state : kPinStates) {
    if (SameIgnoringCase(word, state, std::string(state).size())) return at;
  }
  return std::string::npos;
}

std::string MaskLine(const std::string& line, bool lineComplete) {
  // Copied under the lock so that a registration on another thread is safe.
  std::vector<SecretRule> rules;
  {
    std::lock_guard lock(RulesMutex());
    rules = Rules();
  }
  // The rule whose value starts first: what stands before it is shown as it is.
  const SecretRule* first = nullptr;
  size_t start = std::string::npos;
  for (const auto& rule : rules) {
    const size_t at = ValueStart(line, rule);
    if (at < start) {
      start = at;
      first = &rule;
    }
  }
  if (first == nullptr) return line;
  const SecretRule& rule = *first;
  const std::string head = line.substr(0, start);
  if (rule.kind == SecretKind::PasswordParts) return head + MaskParameterPasswords(line.substr(start));
  const bool answer = head.back() == ':';
  const bool pinAnswer = answer && rule.kind == SecretKind::WholeValue && EndsWith(rule.name, "PIN");
  if (pinAnswer) {
    const PinWord word = PinStateWord(line.substr(start), lineComplete);
    if (word == PinWord::Whole) return line;
    // Held back until the word is whole or is known to be none.
    if (word == PinWord::Prefix) return head;
  }
  // An answer keeps its blanks after the colon: "PASSW: ****". While the
  // line is still arriving they are all it shows, so that what was given
  // out stays the start of the line's final form.
  size_t blanks = start;
  while (answer && blanks < line.size() && line[blanks] == ' ') ++blanks;
  if (!lineComplete && blanks == line.size()) return line;
  // "SIMPIN: 0 DISABLED": the number may be the PIN and is hidden; the state
  // after it is no secret, and a reader that takes it as the answer's third
  // field still finds it. Until the line is whole only the mask shows.
  if (pinAnswer && lineComplete) {
    if (const size_t word = StateAfterNumber(line, blanks); word != std::string::npos) {
      return line.substr(0, blanks) + kMask + " " + line.substr(word);
    }
  }
  return line.substr(0, blanks) + kMask;
}

}  // namespace

void RegisterSecret(const SecretRule& rule) {
  std::lock_guard lock(RulesMutex());
  auto& rules = Rules();
  const bool known = std::any_of(rules.begin(), rules.end(), [&](const SecretRule& r) { return r.name == rule.name; });
  if (!known && !rule.name.empty()) rules.push_back(rule);
}

std::vector<SecretRule> RegisteredSecrets() {
  std::lock_guard lock(RulesMutex());
  return Rules();
}

std::string MaskSecretsInLine(const std::string& line) { return MaskLine(line, true); }

std::string StreamSecretMask::Next(const std::string& piece) {
  // A device that streams without ever ending a line must not grow the state:
  // past this length a line with no secret keeps only its tail (longer than
  // any name), and one whose secret has begun hides everything to its end.
  constexpr size_t kLongLine = 1024;
  constexpr size_t kKeptTail = 64;
  std::string out;
  size_t from = 0;
  while (from < piece.size()) {
    const size_t end = piece.find_first_of("\r\n", from);
    if (!hidingRest_) {
      line_ += piece.substr(from, end == std::string::npos ? std::string::npos : end - from);
      // Masking only ever replaces a line's tail, so what was given out
      // earlier is a prefix of the new masked form.
      const std::string masked = MaskLine(line_, end != std::string::npos);
      if (masked.size() > shownLength_) out += masked.substr(shownLength_);
      shownLength_ = std::max(shownLength_, masked.size());
      if (line_.size() > kLongLine) {
        if (masked != line_) {
          hidingRest_ = true;
        } else {
          line_.erase(0, line_.size() - kKeptTail);
          shownLength_ = line_.size();
        }
      }
    }
    if (end == std::string::npos) break;
    out += piece[end];
    Reset();
    from = end + 1;
  }
  return out;
}

void StreamSecretMask::Reset() {
  line_.clear();
  shownLength_ = 0;
  hidingRest_ = false;
}

}  // namespace tolva
