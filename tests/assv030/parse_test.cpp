// How the adapter's answer lines are taken apart, and which meter entry a
// read shows for the profile and port the adapter keeps.

#include <gtest/gtest.h>

#include "core/settings/presets.h"
#include "devices/assv030/commands_assv030.h"
#include "devices/assv030/settings_assv030.h"

namespace tolva::assv030::test {
namespace {

// AnswerField splits a line at colons and blanks and returns field n. A quoted field is kept whole
// without its quotes, and empty quotes give an empty field. The colon also separates the server
// address from its port. A missing field throws AnswerError.
TEST(Assv030Answers, FieldsSplitAtColonsAndBlanksWithQuotedFieldsWhole) {
  EXPECT_EQ(AnswerField("MDMID: 30012345", 1), "30012345");
  EXPECT_EQ(AnswerField("APN: \"internet mts\"", 1), "internet mts");
  EXPECT_EQ(AnswerField("LOGIN: \"\"", 1), "");
  EXPECT_EQ(AnswerField("SIMPIN: 1 ENABLED", 2), "ENABLED");
  EXPECT_EQ(AnswerField("SERVER1: 10.1.1.1:5000", 1), "10.1.1.1");
  EXPECT_THROW(AnswerField("LOGIN: ", 1), AnswerError);
  EXPECT_THROW(AnswerField("SIMPIN: 1", 2), AnswerError);
}

// VersionOfAnswer glues fields 1 to 4 together, ignoring anything after them, so "v" joins "1.4"
// and then ".07". With fewer fields it returns the error text.
TEST(Assv030Answers, VersionJoinsFourFieldsOrSaysError) {
  EXPECT_EQ(VersionOfAnswer("VERSION: ASSV030 v 1.4 .07"), "ASSV030 v1.4.07");
  EXPECT_EQ(VersionOfAnswer("VERSION: ASSV030 v 1.4 .07 extra"), "ASSV030 v1.4.07");
  EXPECT_EQ(VersionOfAnswer("VERSION: 1.4 build"), "Ошибка");
}

// A number is stored in masked form only when it has exactly ten digits after +7, and otherwise as
// empty. A server is stored with each octet padded to three digits. An empty octet, three or five
// octets, or a trailing dot all give empty.
TEST(Assv030Answers, SubscriberNumberAndServerAreStoredOnlyWhenWellFormed) {
  const std::pair<const char*, const char*> numbers[] = {
      {"+79161234567", "+7(916)123-45-67"}, {"+7916123456", ""}, {"+791612345678", ""}, {"", ""}};
  for (const auto& [answer, stored] : numbers) EXPECT_EQ(AbonentOfAnswer(answer), stored) << answer;
  const std::pair<const char*, const char*> servers[] = {
      {"10.0.5.1", "010.000.005.001"},   {"192.168.1.10", "192.168.001.010"}, {"10..5.1", ""},
      {"10.0.5", ""},                    {"1.0.5.1", "001.000.005.001"},      {"1.0.51", ""},
      {"10.0.5.1.2", ""},                {"1.2.3.", ""}};
  for (const auto& [answer, stored] : servers) EXPECT_EQ(AbonServerOfAnswer(answer), stored) << answer;
}

// The port fields stay text. A shorter value overwrites the fields it lacks with empty, as
// DataBits shows after "9600".
TEST(Assv030Answers, PortValueIsKeptAsText) {
  TSettingsASSV30 record;
  ParsePortValue("19200,7,E,2,200,5000", record);
  EXPECT_EQ(record.Speed, "19200");
  EXPECT_EQ(record.DataBits, "7");
  EXPECT_EQ(record.Parity, "E");
  EXPECT_EQ(record.StopBits, "2");
  ParsePortValue("9600", record);
  EXPECT_EQ(record.Speed, "9600");
  EXPECT_EQ(record.DataBits, "");
}

// The kept profile is shown only when the read port equals its preset, with parity compared by its
// first letter. An unknown, zero, missing or out-of-table profile gives the manual entry with
// preset false.
TEST(Assv030Meter, TheKeptProfileIsShownOnlyWhenThePortStillHasItsValues) {
  FillPresetTable();
  const int last = ManualPresetIndex();
  auto read = [](const char* profile, const char* speed, const char* parity = "N") {
    TSettingsASSV30 r;
    r.Profile = profile;
    r.Speed = speed;
    r.DataBits = "8";
    r.StopBits = "1";
    r.Parity = parity;
    return r;
  };
  struct Case {
    TSettingsASSV30 record;
    int index;
    bool preset;
  };
  const Case cases[] = {
      {read("3", "57600"), 3, true},              // ТЭМ-104 at 57600 8N1
      {read("3", "57600", "none"), 3, true},      // only the parity's first letter counts
      {read("3", "9600"), last, false},           // the port was changed by hand
      {read("3", "57600", "E"), last, false},
      {read("99", "57600"), last, false},
      {read("0", "57600"), last, false},
      {read("", "57600"), last, false},           // no profile answer
      {read("500", "57600"), last, false},
  };
  for (const Case& c : cases) {
    const MeterChoice choice = ChooseMeter(c.record, last);
    EXPECT_EQ(choice.index, c.index) << c.record.Profile << " " << c.record.Speed << c.record.Parity;
    EXPECT_EQ(choice.preset, c.preset) << c.record.Profile << " " << c.record.Speed;
  }
  // A speed that is not a number throws instead of falling back to the manual entry.
  EXPECT_THROW(ChooseMeter(read("3", "fast"), last), AnswerError);
}

}  // namespace
}  // namespace tolva::assv030::test
