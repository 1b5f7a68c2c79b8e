/*
 * Checks the conversions between serial line values and list positions. Speed, data bits, stop
 * bits and parity each map to a code and back. A value with no code gives -1, and a position
 * outside a list gives the value of code 0. Speeds run from 300 at code 0 to 230400 at code 10,
 * data bits and stop bits have two codes each, and parity has three letters.
 */
#include "core/settings/port_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace tolva {
namespace {

// Holds a pointer to the converter, so one table covers speed, data bits and stop bits alike.
struct ForwardCase {
  const char* what;
  int (*convert)(int);
  int value;
  int code;
};

// For example, 14400 lies between coded speeds and so gives -1, as do 0 and anything above 230400.
TEST(PortCodes, RealValuesGiveListPositionsOrMinusOne) {
  const ForwardCase cases[] = {
      {"lowest speed", SpeedToIndex, 300, 0},
      {"speed 9600", SpeedToIndex, 9600, 5},
      {"speed 115200", SpeedToIndex, 115200, 9},
      {"highest speed", SpeedToIndex, 230400, 10},
      {"speed between codes", SpeedToIndex, 14400, -1},
      {"speed zero", SpeedToIndex, 0, -1},
      {"speed above the table", SpeedToIndex, 460800, -1},
      {"7 data bits", BitsToIndex, 7, 0},
      {"8 data bits", BitsToIndex, 8, 1},
      {"6 data bits", BitsToIndex, 6, -1},
      {"1 stop bit", StopToIndex, 1, 0},
      {"2 stop bits", StopToIndex, 2, 1},
      {"0 stop bits", StopToIndex, 0, -1},
      {"3 stop bits", StopToIndex, 3, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.convert(c.value), c.code) << c.what;
  }
}

// Only the whole text matches, with case ignored: "n " with a trailing space, "ev" and "nonee" all
// give -1.
TEST(PortCodes, ParityTextIgnoresCaseAndAcceptsLetterOrWord) {
  const struct {
    const char* text;
    int code;
  } cases[] = {
      {"n", 0},  {"N", 0},   {"none", 0}, {"None", 0}, {"o", 1},     {"ODD", 1},
      {"e", 2},  {"EVEN", 2}, {"Even", 2}, {"x", -1},   {"", -1},     {"ev", -1},
      {"n ", -1}, {"nonee", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParityToIndex(c.text), c.code) << '"' << c.text << '"';
  }
}

// Every speed code survives a round trip; parity comes back as a lowercase letter, which converts
// back to its code.
TEST(PortCodes, EveryCodeConvertsBackToItsValue) {
  for (int code = 0; code < kSpeedCodeCount; ++code) {
    EXPECT_EQ(SpeedToIndex(IndexToSpeed(code)), code) << "speed code " << code;
  }
  EXPECT_EQ(IndexToSpeed(10), 230400);
  EXPECT_EQ(IndexToSpeed(0), 300);
  EXPECT_EQ(IndexToBits(0), 7);
  EXPECT_EQ(IndexToBits(1), 8);
  EXPECT_EQ(IndexToStop(0), 1);
  EXPECT_EQ(IndexToStop(1), 2);
  EXPECT_EQ(IndexToParity(0), "n");
  EXPECT_EQ(IndexToParity(1), "o");
  EXPECT_EQ(IndexToParity(2), "e");
  for (int code = 0; code <= 2; ++code) {
    EXPECT_EQ(ParityToIndex(IndexToParity(code)), code);
  }
}

// A list with no selection has position -1; the port must still get a value
// the serial layer accepts, the one of code 0.
TEST(PortCodes, PositionsOutsideTheListGiveTheValueOfCodeZero) {
  // kSpeedCodeCount is one past the last speed code, so it counts as outside the list.
  for (int code : {-1, kSpeedCodeCount, 100}) {
    EXPECT_EQ(IndexToSpeed(code), 300) << code;
  }
  for (int code : {-1, 2}) {
    EXPECT_EQ(IndexToBits(code), 7) << code;
    EXPECT_EQ(IndexToStop(code), 1) << code;
  }
  for (int code : {-1, 3}) {
    EXPECT_EQ(IndexToParity(code), "n") << code;
  }
}

}  // namespace
}  // namespace tolva
