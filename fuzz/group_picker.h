#pragma once
// The worker's answer picking (the first group of the first match, blanks
// trimmed) with every expression compiled once, when the target starts: a
// fuzz run feeds thousands of answers a second, and compiling the read's
// expressions again for each answer would spend most of the run there.

#include <memory>
#include <string>
#include <vector>

#include "core/link/answer_text.h"
#include "core/link/text_pattern.h"

namespace tolva::fuzz {

class GroupPicker {
 public:
  explicit GroupPicker(const std::vector<std::string>& expressions) {
    for (const std::string& expression : expressions) patterns_.push_back(std::make_unique<TextPattern>(expression));
  }

  // Calls take(value) for every expression that picks a value from answer.
  template <class Take>
  void PickEach(const std::string& answer, Take take) const {
    if (answer.empty()) return;
    std::vector<std::string> groups;
    for (const auto& pattern : patterns_) {
      groups.clear();
      if (pattern->Find(answer, groups) && !groups.empty()) take(TrimBlanks(groups[0]));
    }
  }

 private:
  std::vector<std::unique_ptr<TextPattern>> patterns_;
};

}  // namespace tolva::fuzz
