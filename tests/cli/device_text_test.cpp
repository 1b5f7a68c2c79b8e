#include "cli/device_text.h"

#include <gtest/gtest.h>

namespace tolva::cli {
namespace {

// A log keeps its lines; what a line holds reaches the terminal escaped.
TEST(PrintableLines, KeepsLineBreaksAndEscapesEverythingElse) {
  const struct {
    const char* what;
    std::string bytes;
    std::string printed;
  } cases[] = {
      {"LF lines", "boot\nready", "boot\nready"},
      {"CR LF lines", "boot\r\nready\r\n", "boot\nready\n"},
      {"a bare CR stays visible", "12%\r50%", "12%\\x0D50%"},
      {"escape sequences inside a line", "\x1b[2Jcleared\n\x1b]0;t\x07", "\\x1B[2Jcleared\n\\x1B]0;t\\x07"},
      {"bytes that are not UTF-8", "\xFF\n", "\\xFF\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableLines(c.bytes), c.printed) << c.what;
}

}  // namespace
}  // namespace tolva::cli
