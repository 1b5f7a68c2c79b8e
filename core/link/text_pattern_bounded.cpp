// The engine where RE2 is not built (the Windows build: Debian has no MinGW
// RE2). The standard library's engine backtracks and recurses once per
// character matched, so it is given only bounded texts: nothing longer than
// one answer line the link accepts. A test runs the longest such line against
// every expression the families use on a worker's stack.
#include "core/link/text_pattern.h"

#include <regex>

#include "core/link/serial_link.h"

namespace tolva {

struct TextPattern::Engine {
  std::regex expression;
  bool valid = false;
};

namespace {
// Byte-for-byte (Latin-1) as with RE2: std::regex on char compares bytes.
std::regex::flag_type FlagsFor(TextPattern::Case letterCase) {
  auto flags = std::regex::ECMAScript;
  if (letterCase == TextPattern::Case::Ignored) flags |= std::regex::icase;
  return flags;
}
}  // namespace

TextPattern::TextPattern(const std::string& expression, Case letterCase) : engine_(std::make_unique<Engine>()) {
  try {
    engine_->expression = std::regex(expression, FlagsFor(letterCase));
    engine_->valid = true;
  } catch (const std::regex_error&) {
    engine_->valid = false;
  }
}

TextPattern::~TextPattern() = default;

bool TextPattern::Valid() const { return engine_->valid; }

bool TextPattern::Find(const std::string& text, std::vector<std::string>& groups) const {
  return Match(text, false, groups);
}

bool TextPattern::MatchWhole(const std::string& text, std::vector<std::string>& groups) const {
  return Match(text, true, groups);
}

bool TextPattern::Match(const std::string& text, bool whole, std::vector<std::string>& groups) const {
  if (!engine_->valid || text.size() > SerialLink::kMaxAnswerLineBytes) return false;
  std::smatch found;
  try {
    const bool matched = whole ? std::regex_match(text, found, engine_->expression)
                               : std::regex_search(text, found, engine_->expression);
    if (!matched) return false;
  } catch (const std::regex_error&) {
    return false;  // the engine's own complexity or stack limit
  }
  groups.clear();
  for (size_t i = 1; i < found.size(); ++i) groups.emplace_back(found[i].matched ? found[i].str() : std::string());
  return true;
}

}  // namespace tolva
