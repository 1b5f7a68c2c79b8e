/*
 * Unit tests of the Assv30Fw text helpers. ParseVzlRead turns a settings line into a
 * TReadSettingsG14 by matching values against fixed lists. VzlWriteCommand builds the write
 * command from four list indices, and Assv30FwPortChoiceValid decides which indices are allowed.
 * IsAssv30FwSerial recognises the adapter's serial.
 */
#include <gtest/gtest.h>

#include "devices/g14/assv30fw_text.h"

namespace tolva {
namespace {

std::vector<int> IndicesOf(const TReadSettingsG14& s) {
  return {s.SpeedIndex, s.DataBitsIndex, s.ParityIndex, s.StopBitsIndex};
}

// Names absent from the line leave their fields empty, and names with an empty value (login,
// password) give empty strings too.
TEST(Assv30FwText, SettingsLineFillsTheRecord) {
  const TReadSettingsG14 read = ParseVzlRead(
      "apn=internet,login=,password=,server1=10.0.0.1:5000,baudrate=19200,charsize=8,parity=e,stop=1");
  EXPECT_EQ(IndicesOf(read), (std::vector<int>{6, 1, 2, 0}));
  EXPECT_EQ(read.Apn, "internet");
  EXPECT_EQ(read.Server1, "10.0.0.1:5000");
  EXPECT_EQ(read.Login, "");
  EXPECT_EQ(read.Password, "");
  EXPECT_EQ(read.Server2, "");
  EXPECT_EQ(read.TcpPort, "");
  EXPECT_EQ(read.PppAuth, "");
}

// The cases show the lists: 300 is speed 0, 2400 is 3, 9600 is 5, 19200 is 6, 38400 is 7, 115200
// is 9; data bits 7/8 are 0/1; parity N/O/E is 0/1/2; stop 1/2 is 0/1.
TEST(Assv30FwText, SettingsLineVariants) {
  struct Case {
    const char* line;
    std::vector<int> indices;
    const char* apn;
    const char* password;
  };
  const Case cases[] = {
      // A speed the lists do not hold, and values that are no numbers, select nothing.
      {"baudrate=14400,charsize=8,parity=n,stop=2", {-1, 1, 0, 1}, "", ""},
      {"baudrate=fast,charsize=,parity=x,stop=1.5", {-1, -1, -1, -1}, "", ""},
      // Names in any case, blanks and line ends between items, a value holding "=".
      {"APN=m.tele2 BaudRate=2400\r\nCHARSIZE=7\tParity=O,STOP=2 password=a=b", {3, 0, 1, 1}, "m.tele2", "a=b"},
      // The first item of a name counts; items without "=" are passed over.
      {"apn=first,apn=second,garbage,,baudrate=115200", {9, -1, -1, -1}, "first", ""},
      {"", {-1, -1, -1, -1}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A value that misses its list gives -1 for that field only; the other fields still parse, as
    // 14400 shows.
    const TReadSettingsG14 read = ParseVzlRead(c.line);
    EXPECT_EQ(IndicesOf(read), c.indices);
    EXPECT_EQ(read.Apn, c.apn);
    EXPECT_EQ(read.Password, c.password);
  }
}

// Every choice that builds a command is also valid, and the parity letter is written in upper case
// whatever the read line used.
TEST(Assv30FwText, WriteCommandFromTheLists) {
  struct Case {
    G14PortChoice choice;  // speed, data bits, parity, stop bits
    const char* command;
  };
  const Case cases[] = {
      {{5, 1, 0, 0}, "AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1"},
      {{7, 0, 1, 1}, "AT$VZLWRITE=baudrate=38400,charsize=7,parity=O,stop=2"},
      {{0, 1, 2, 0}, "AT$VZLWRITE=baudrate=300,charsize=8,parity=E,stop=1"},
      {{9, 1, 0, 1}, "AT$VZLWRITE=baudrate=115200,charsize=8,parity=N,stop=2"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Assv30FwPortChoiceValid(c.choice)) << c.command;
    EXPECT_EQ(VzlWriteCommand(c.choice), c.command);
  }
}

// Each entry breaks one field, either with -1 or with the first index past its list: 10 speeds, 2
// data bit counts, 3 parities, 2 stop bit counts.
TEST(Assv30FwText, ChoiceWithoutASelectionOrOutsideTheListsIsInvalid) {
  const G14PortChoice invalid[] = {
      {-1, 1, 0, 0}, {5, -1, 0, 0}, {5, 1, -1, 0}, {5, 1, 0, -1}, {10, 1, 0, 0}, {5, 2, 0, 0}, {5, 1, 3, 0}, {5, 1, 0, 2},
  };
  for (const G14PortChoice& c : invalid) {
    EXPECT_FALSE(Assv30FwPortChoiceValid(c))
        << c.SpeedIndex << " " << c.DataBitsIndex << " " << c.ParityIndex << " " << c.StopBitsIndex;
  }
}

// Only the first character decides, so a lone "8" passes; a leading blank or an empty serial is
// refused.
TEST(Assv30FwText, OnlyASerialBeginningWithEightIsTheAdapter) {
  EXPECT_TRUE(IsAssv30FwSerial("8104123456"));
  EXPECT_TRUE(IsAssv30FwSerial("8"));
  EXPECT_FALSE(IsAssv30FwSerial("7123"));
  EXPECT_FALSE(IsAssv30FwSerial(""));
  EXPECT_FALSE(IsAssv30FwSerial(" 8104"));
}

}  // namespace
}  // namespace tolva
