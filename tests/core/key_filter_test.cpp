/*
 * Checks IsAllowedKey in both of its modes. With the flag true, only the tested control codes (0,
 * 8, 31, 127) and digits pass. With the flag false, ASCII letters, minus and full stop pass as
 * well. Every other character tried is refused in both modes, Latin-1 and Cyrillic letters
 * included.
 */
#include "core/settings/key_filter.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(KeyFilter, AllowsControlKeysDigitsAndInTextModeLettersMinusAndDot) {
  const struct {
    const char* what;
    char32_t ch;
    bool digitsOnly;
    // The cases pair each allowed range with its neighbours: '/' and ':' around the digits, '@',
    // '[', '`' and '{' around the letters.
    bool textMode;
  } cases[] = {
      {"backspace", U'\b', true, true},
      {"NUL", U'\0', true, true},
      {"unit separator 31", char32_t{31}, true, true},
      {"DEL", char32_t{127}, true, true},
      {"digit 0", U'0', true, true},
      {"digit 9", U'9', true, true},
      {"slash before 0", U'/', false, false},
      {"colon after 9", U':', false, false},
      {"comma", U',', false, false},
      {"space", U' ', false, false},
      {"minus", U'-', false, true},
      {"full stop", U'.', false, true},
      {"small a", U'a', false, true},
      {"small z", U'z', false, true},
      {"capital A", U'A', false, true},
      {"capital Z", U'Z', false, true},
      {"at sign before A", U'@', false, false},
      {"bracket after Z", U'[', false, false},
      {"backquote before a", U'`', false, false},
      {"brace after z", U'{', false, false},
      {"underscore", U'_', false, false},
      {"plus", U'+', false, false},
      {"Latin-1 e acute", char32_t{0xE9}, false, false},
      {"Cyrillic a", U'а', false, false},
      {"code 128", char32_t{128}, false, false},
  };
  for (const auto& c : cases) {
    // The second argument true means digits only; false is text mode.
    EXPECT_EQ(IsAllowedKey(c.ch, true), c.digitsOnly) << c.what << ", digits only";
    EXPECT_EQ(IsAllowedKey(c.ch, false), c.textMode) << c.what << ", text";
  }
}

}  // namespace
}  // namespace tolva
