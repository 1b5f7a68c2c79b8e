#include <gtest/gtest.h>

#include <string>

#include "devices/switch/switch_port_text.h"

namespace tolva::s54 {
namespace {

TEST(SwitchPortText, ParsesWhatTheSwitchTakes) {
  struct Case {
    const char* text;
    int port;
    SwitchPortSettings settings;  // speed, data bits, parity, stop bits as list indices
  };
  const Case cases[] = {
      {"3:9600:8:1:N", 3, {7, 1, 0, 0, 0}},
      {"1:1800:7:2:even", 1, {3, 0, 2, 1, 0}},  // 1800 exists only in the switch's own table
      {"4:230400:8:1:o", 4, {14, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = ParsePortSetting(c.text, error);
    ASSERT_TRUE(parsed) << c.text << ": " << error;
    EXPECT_EQ(parsed->port, c.port) << c.text;
    EXPECT_EQ(parsed->settings, c.settings) << c.text;
  }
}

TEST(SwitchPortText, RefusesWhatTheSwitchWouldNot) {
  const char* const texts[] = {"5:9600:8:1:N", "0:9600:8:1:N", "1:14401:8:1:N", "1:9600:9:1:N",
                               "1:9600:8:3:N", "1:9600:8:1:X", "1:9600:8:1",   "1:96OO:8:1:N",
                               ":9600:8:1:N",  "1:9600:8:1:N:1"};
  for (const char* text : texts) {
    std::string error;
    EXPECT_FALSE(ParsePortSetting(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// The line the journal shows for a port: empty while any list has no selection.
TEST(SwitchPortText, LineTextNamesAllFourPartsOrNothing) {
  const struct {
    SwitchPortSettings settings;
    const char* text;
  } cases[] = {
      {{7, 1, 0, 0, 0}, "9600,8,N,1"},
      {{3, 0, 2, 1, 0}, "1800,7,E,2"},
      {{14, 1, 1, 0, 0}, "230400,8,O,1"},
      {{}, ""},  // nothing read yet
      {{7, 1, -1, 0, 0}, ""},
      {{15, 1, 0, 0, 0}, ""},  // beyond the switch's speed table
  };
  for (const auto& c : cases) EXPECT_EQ(PortLineText(c.settings), c.text) << c.text;
}

}  // namespace
}  // namespace tolva::s54
