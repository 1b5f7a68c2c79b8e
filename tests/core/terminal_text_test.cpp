/*
 * Checks both escaping functions of terminal_text against one table of byte strings. Valid UTF-8
 * passes through both unchanged, while invalid sequences, DEL and C1 controls become uppercase
 * \xHH escapes in both. Only TerminalText also escapes the controls below 0x20, line ends, tabs,
 * ESC and zero bytes among them. Every case runs through both functions and is labelled with what
 * its bytes are.
 */
#include "core/serial/terminal_text.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

// Both forms escape what is not UTF-8 and the controls a JSON writer leaves
// raw (DEL, C1); only the terminal form escapes those below 0x20 too.
TEST(TerminalText, EscapesBytesThatAreNotUtf8AndControlsForTheTerminal) {
  const struct {
    const char* what;
    std::string bytes;
    std::string utf8;      // Utf8Escaped
    std::string terminal;  // TerminalText
  } cases[] = {
      {"plain ASCII", "AT$MDMID?", "AT$MDMID?", "AT$MDMID?"},
      {"line ends and a tab", "AT\r\nOK\t", "AT\r\nOK\t", "AT\\x0D\\x0AOK\\x09"},
      {"screen clear and bell", "\x1b[2J\a", "\x1b[2J\a", "\\x1B[2J\\x07"},
      {"an OSC title sequence", "\x1b]0;owned\x07", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"a zero byte", std::string("a\0b", 3), std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "x\x7Fy", "x\\x7Fy", "x\\x7Fy"},
      {"C1 CSI as UTF-8", "\xC2\x9B" "2J", "\\xC2\\x9B2J", "\\xC2\\x9B2J"},
      {"the first character past C1 stays", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
      {"Cyrillic and a four-byte character", "Пульт \xF0\x9F\x93\xA1", "Пульт \xF0\x9F\x93\xA1",
       "Пульт \xF0\x9F\x93\xA1"},
      {"a stray byte among valid text", "a\xFFz", "a\\xFFz", "a\\xFFz"},
      {"Windows-1251 text", "\xCF\xF3\xEB\xFC\xF2", "\\xCF\\xF3\\xEB\\xFC\\xF2", "\\xCF\\xF3\\xEB\\xFC\\xF2"},
      {"a continuation byte alone", "\x80", "\\x80", "\\x80"},
      {"a sequence cut off at the end", "ok\xD0", "ok\\xD0", "ok\\xD0"},
      {"a sequence cut off before ESC", "\xE2\x82\x1b", "\\xE2\\x82\x1b", "\\xE2\\x82\\x1B"},
      {"overlong forms", "\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
      {"the largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  // Invalid sequences are escaped byte by byte: E2 82 cut off before ESC gives \xE2\x82, and the
  // ESC after it stays raw in the UTF-8 form but becomes \x1B in the terminal form. Overlong
  // forms, surrogates and anything past U+10FFFF count as invalid, while F4 8F BF BF (U+10FFFF)
  // and C2 A0 pass through.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Escaped(c.bytes), c.utf8) << c.what;
    EXPECT_EQ(TerminalText(c.bytes), c.terminal) << c.what;
  }
}

}  // namespace
}  // namespace tolva
