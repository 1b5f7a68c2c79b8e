/*
 * Runs TextPattern on RE2, comparing bytes one by one (Latin-1) with case ignored or respected as
 * asked. Find and MatchWhole differ only in anchoring through Match, which copies RE2's capture
 * pieces into groups.
 */
#include "core/link/text_pattern.h"

#include <re2/re2.h>

namespace tolva {

namespace {
RE2::Options OptionsFor(TextPattern::Case letterCase) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_case_sensitive(letterCase == TextPattern::Case::Sensitive);
  // A refused expression shows only through Valid, not in RE2's log.
  options.set_log_errors(false);
  return options;
}
}  // namespace

struct TextPattern::Engine : RE2 {
  using RE2::RE2;
};

TextPattern::TextPattern(const std::string& expression, Case letterCase)
    : engine_(std::make_unique<Engine>(expression, OptionsFor(letterCase))) {}

TextPattern::~TextPattern() = default;

bool TextPattern::Valid() const { return engine_->ok(); }

bool TextPattern::Find(const std::string& text, std::vector<std::string>& groups) const {
  return Match(text, false, groups);
}

bool TextPattern::MatchWhole(const std::string& text, std::vector<std::string>& groups) const {
  return Match(text, true, groups);
}

bool TextPattern::Match(const std::string& text, bool whole, std::vector<std::string>& groups) const {
  if (!engine_->ok()) return false;
  const int count = engine_->NumberOfCapturingGroups();
  // Piece 0 takes the whole match, so there is one more piece than groups.
  std::vector<re2::StringPiece> pieces(static_cast<size_t>(count) + 1);
  if (!engine_->Match(text, 0, text.size(), whole ? RE2::ANCHOR_BOTH : RE2::UNANCHORED, pieces.data(),
                      static_cast<int>(pieces.size()))) {
    return false;
  }
  groups.clear();
  for (size_t i = 1; i < pieces.size(); ++i) {
    // A group that took no part has a null piece and yields "".
    groups.emplace_back(pieces[i].data() == nullptr ? std::string() : std::string(pieces[i].data(), pieces[i].size()));
  }
  return true;
}

}  // namespace tolva
