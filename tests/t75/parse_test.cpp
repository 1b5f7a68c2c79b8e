// Taking the modem's answer lines apart, alone and through a read.

#include "t75_fixture.h"

namespace tolva::t75::test {
namespace {

// One answer line and the value expected from it.
struct FieldCase {
  const char* line;
  const char* value;
};

TEST(T75Answers, TheValueIsTheSecondFieldWithQuotedFieldsKeptWhole) {
  const FieldCase cases[] = {
      {"MDMID: 0123", "0123"},
      {"MDMID:0123", "0123"},
      {"MODE: ROUTER", "ROUTER"},
      {"NETKEY: \"key with blanks\"", "key with blanks"},
      {"NETKEY: \"\"", ""},
      {"NETKEY: abc def", "abc"},  // a blank ends an unquoted field
      {"PORT1: 19200,8,E,1,200,5000", "19200,8,E,1,200,5000"},
      {"  BAND:   3  ", "3"},
  };
  // SecondField takes what follows the colon without the surrounding blanks. A quoted field is
  // kept whole, quotes removed, and an unquoted one ends at a blank.
  for (const FieldCase& c : cases) EXPECT_EQ(SecondField(c.line), c.value) << c.line;
}

TEST(T75Answers, ALineWithoutASecondFieldIsAnError) {
  // No value after the colon, no colon and an empty line each throw MissingFieldError.
  for (const char* line : {"NETKEY: ", "BAND", ""}) {
    EXPECT_THROW(SecondField(line), MissingFieldError) << line;
  }
}

TEST(T75Answers, PortValueGivesSpeedBitsParityStopAndMinusOneForWhatIsNoNumber) {
  TSettingsT75 r;
  ParsePortValue("19200,8,E,1,200,5000", r);
  EXPECT_EQ(r.Speed, 19200);
  EXPECT_EQ(r.DataBits, 8);
  EXPECT_EQ(r.Parity, "E");
  EXPECT_EQ(r.StopBits, 1);

  // Speed, data bits and stop bits that are not numbers, or are missing, become -1; parity is
  // taken as text.
  ParsePortValue("fast,x,N", r);
  EXPECT_EQ(r.Speed, -1);
  EXPECT_EQ(r.DataBits, -1);
  EXPECT_EQ(r.Parity, "N");
  EXPECT_EQ(r.StopBits, -1);  // missing
}

// Answers the modem gives to queries, exactly as they arrive.
sim::Faults Answers(std::map<std::string, std::string> answers) {
  sim::Faults faults;
  // answerWith maps a query to the raw reply the simulator sends instead of its own.
  faults.answerWith = std::move(answers);
  return faults;
}

TEST_F(T75Link, NonNumbersGiveTheDefaultsAndALineWithoutItsKeyLeavesTheField) {
  // BAND x gives -1 but POWER x gives 0, a MODE line without its key leaves the mode empty, and
  // NETKEY keeps the simulator's usual answer.
  MakeDevice().SetFaults(Answers({
      {"AT$MDMID?", "\r\nMDMID: 0123\r\n\r\nOK\r\n"},
      {"AT$VERSION?", "\r\nVERSION: 1.07 beta\r\n\r\nOK\r\n"},
      {"AT$BAND?", "\r\nBAND: x\r\n\r\nOK\r\n"},
      {"AT$POWER?", "\r\nPOWER: x\r\n\r\nOK\r\n"},
      {"AT$MODE?", "\r\nSOMETHING ELSE\r\n\r\nOK\r\n"},
  }));
  ReadToEnd();
  ASSERT_TRUE(panel.filled) << view.LastStatus();
  EXPECT_EQ(panel.current.Imei, "0123");
  EXPECT_EQ(panel.current.Version, "1.07 beta");
  EXPECT_EQ(panel.current.Band, -1);
  EXPECT_EQ(panel.current.Power, 0);
  EXPECT_EQ(panel.current.Mode, "");
  EXPECT_EQ(panel.current.NetKey, "tolva-net.01");
}

TEST_F(T75Link, AnAnswerWithItsKeyButNoValueEndsTheReadAfterThePortWasShown) {
  // A key with no value throws, so the read stops at the band query; the port was already handed
  // over, as PORT1 is queried earlier.
  MakeDevice().SetFaults(Answers({{"AT$BAND?", "\r\nBAND: \r\n\r\nOK\r\n"}}));
  ReadToEnd();
  EXPECT_FALSE(panel.filled);
  EXPECT_TRUE(panel.Did("TakePortSettings"));
  // The status must start with the error text naming the command; rfind at position 0 is a
  // starts-with test.
  EXPECT_EQ(view.LastStatus().rfind("При чтении настроек произошла ошибка, команда: AT$BAND?", 0), 0u)
      << view.LastStatus();
  EXPECT_EQ(panel.port.Speed, 9600);
}

}  // namespace
}  // namespace tolva::t75::test
