#pragma once
// Regular expressions for outside input (device answers, typed values, file
// contents). The engine behind them runs in time linear in the text and
// needs no recursion, so no answer, however long or odd, can exhaust a
// thread's stack or stall a worker. Bytes are matched one by one (Latin-1),
// as the devices' texts are not always valid UTF-8.

#include <memory>
#include <string>
#include <vector>

namespace tolva {

class TextPattern {
 public:
  enum class Case { Sensitive, Ignored };

  explicit TextPattern(const std::string& expression, Case letterCase = Case::Ignored);
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  // False when the engine refuses the expression; such a pattern matches nothing.
  bool Valid() const;

  // The first match anywhere in text. groups receives groups 1..n ("" for a
  // group that took no part); it is left alone when nothing matches.
  bool Find(const std::string& text, std::vector<std::string>& groups) const;
  // The same, but the whole text must match.
  bool MatchWhole(const std::string& text, std::vector<std::string>& groups) const;

 private:
  bool Match(const std::string& text, bool whole, std::vector<std::string>& groups) const;

  struct Engine;  // RE2, or the bounded standard engine where RE2 is not built
  std::unique_ptr<Engine> engine_;
};

}  // namespace tolva
