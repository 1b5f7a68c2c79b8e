// The order of serial port names in the port menu.
#include <gtest/gtest.h>

#include "core/serial/port_names.h"

namespace tolva {
namespace {

TEST(PortNames, OnBoardThenUsbThenModemsWithNumbersByValue) {
  struct Case {
    std::vector<std::string> given;
    std::vector<std::string> sorted;
  };
  // Families go in the order ttyS, ttyUSB, ttyACM, rfcomm, ttyAMA, and within one family by the
  // number's value: ttyS10 follows ttyS2, and COM02 counts as 2, so it falls between COM1 and
  // COM3.
  const Case cases[] = {
      {{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyS0"},
       {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyACM0"}},
      {{"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyS1"}, {"/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10"}},
      {{"/dev/ttyUSB10", "/dev/ttyUSB9"}, {"/dev/ttyUSB9", "/dev/ttyUSB10"}},
      {{"/dev/ttyAMA0", "/dev/ttyACM0", "/dev/rfcomm0"}, {"/dev/ttyACM0", "/dev/rfcomm0", "/dev/ttyAMA0"}},
      {{"COM10", "COM2", "COM1"}, {"COM1", "COM2", "COM10"}},
      {{"COM02", "COM1", "COM3"}, {"COM1", "COM02", "COM3"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = c.given;
    SortPortNames(names);
    EXPECT_EQ(names, c.sorted);
  }
}

}  // namespace
}  // namespace tolva
