#include "cli/device_text.h"

#include <gtest/gtest.h>

namespace tolva::cli {
namespace {

TEST(PrintableText, KeepsValidUtf8AndEscapesEachByteThatStartsNoValidSequence) {
  const struct {
    const char* what;
    std::string bytes;
    std::string printed;
  } cases[] = {
      {"ASCII with controls", "AT\r\nOK\t", "AT\r\nOK\t"},
      {"Cyrillic and a four-byte character", "Пульт \xF0\x9F\x93\xA1", "Пульт \xF0\x9F\x93\xA1"},
      {"a stray byte among valid text", "a\xFFz", "a\\xFFz"},
      {"Windows-1251 text", "\xCF\xF3\xEB\xFC\xF2", "\\xCF\\xF3\\xEB\\xFC\\xF2"},
      {"a continuation byte alone", "\x80", "\\x80"},
      {"a sequence cut off at the end", "ok\xD0", "ok\\xD0"},
      {"a sequence cut off before ASCII", "\xE2\x82" "A", "\\xE2\\x82A"},
      {"overlong forms", "\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"the largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"a zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintableText(c.bytes), c.printed) << c.what;
  }
}

}  // namespace
}  // namespace tolva::cli
