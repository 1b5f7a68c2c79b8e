/*
 * Unit tests for the D246 reply parsers: token splitting, picking a keyword's value, the driver
 * list, the abonent keys, the abonent view, system log cleanup, the removal name and the serial
 * number. Each test feeds reply text shaped like the console's, with CR LF line ends and a closing
 * OK line. It then checks the parsed result, or checks that the target is left untouched when the
 * expected keyword is missing.
 */
#include <gtest/gtest.h>

#include "devices/d246/console_parse.h"
#include "devices/d246/cp1251.h"

namespace tolva::d246 {
namespace {

using Tokens = std::vector<std::string>;

TEST(SplitTokens, CutsAtColonsBlanksAndQuotes) {
  // A colon ends a token even when the token is empty, while runs of blanks and line ends count as
  // one separator. A quoted run keeps its blanks, a doubled quote inside it gives one quote, and a
  // NUL ends the text.
  const struct {
    std::string text;
    Tokens tokens;
  } cases[] = {
      {"MDMID: 12-345", {"MDMID", "12-345"}},
      {"VERSION: 2.1 beta", {"VERSION", "2.1", "beta"}},
      {":a", {"", "a"}},
      {"a::b", {"a", "", "b"}},
      {"a:", {"a", ""}},
      {"\r\n  \t", {}},
      {"N: \"two words\" x", {"N", "two words", "x"}},
      {"N: \"say \"\"hi\"\"\"", {"N", "say \"hi\""}},
      {std::string("A: b\0c", 6), {"A", "b"}},
      {"\r\nDRIVER: m23x.bin 20480\r\n\r\nOK\r\n", {"DRIVER", "m23x.bin", "20480", "OK"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTokens(c.text), c.tokens) << c.text;
}

TEST(PickConsoleValue, TakesTheSecondTokenOnlyWhenTheKeywordIsThere) {
  std::string field = "old";
  // Takes the token after the keyword, so "2.1 beta" yields "2.1".
  EXPECT_TRUE(PickConsoleValue("VERSION: 2.1 beta", "VERSION", field));
  EXPECT_EQ(field, "2.1");
  field = "old";
  EXPECT_FALSE(PickConsoleValue("12-345", "MDMID", field));
  EXPECT_EQ(field, "old");
  // A value longer than 255 characters is cut to 255.
  EXPECT_TRUE(PickConsoleValue("MDMID: " + std::string(300, 'x'), "MDMID", field));
  EXPECT_EQ(field.size(), 255u);
}

TEST(ParseDriverList, ReadsNamesAndSizesAndMarksBadSizes) {
  // "12k" is not a number and becomes -1, while "-5" is a number and is kept as -5.
  const auto drivers =
      ParseDriverList("\r\nDRIVER: m23x.bin 20480\r\nDRIVER: broken.bin 12k\r\nDRIVER: t.bin -5\r\n\r\nOK\r\n");
  ASSERT_EQ(drivers.size(), 3u);
  EXPECT_EQ(drivers[0].name, "m23x.bin");
  EXPECT_EQ(drivers[0].size, 20480);
  EXPECT_EQ(drivers[1].size, -1);
  EXPECT_EQ(drivers[2].size, -5);
  EXPECT_TRUE(ParseDriverList("\r\nOK\r\n").empty());
}

TEST(ParseAbonentKeys, OneKeyPerLineAndNoneWithoutKeyword) {
  // Keeps one key per ABONENT line; a reply with only OK yields no keys.
  EXPECT_EQ(ParseAbonentKeys("\r\nABONENT: 1\r\nABONENT: 77\r\n\r\nOK\r\n"), (Tokens{"1", "77"}));
  EXPECT_TRUE(ParseAbonentKeys("\r\nOK\r\n").empty());
}

TEST(ParseAbonentView, TrimsValuesIgnoresCaseAndDecodesTheName) {
  TAbonent entry{"5", "keep", "keep", "keep", "keep", "keep"};
  const std::string name1251 = Utf8ToCp1251("Котельная №1");
  // The name arrives as 1251 bytes with blanks around it and a lowercase keyword. There is no
  // ABDEVID line, so DevId is cleared instead of keeping "keep", and the blank inside "p=1 2" is
  // kept.
  ASSERT_TRUE(ParseAbonentView("\r\nABONENT: 5\r\nabname:   " + name1251 +
                                   "  \r\nABDRIVER: m23x\r\nABPORT: 9600,8,N,1,10,1000\r\n"
                                   "ABPARAMS: p=1 2;a=t\r\n\r\nOK\r\n",
                               entry));
  EXPECT_EQ(entry.Key, "5");
  EXPECT_EQ(entry.Name, "Котельная №1");
  EXPECT_EQ(entry.Driver, "m23x");
  EXPECT_EQ(entry.DevId, "");  // missing name: empty value
  EXPECT_EQ(entry.Port, "9600,8,N,1,10,1000");
  EXPECT_EQ(entry.Params, "p=1 2;a=t");

  TAbonent untouched{"5", "n", "d", "i", "p", "q"};
  // A reply with no fields returns false and leaves every member as it was.
  EXPECT_FALSE(ParseAbonentView("\r\nOK\r\n", untouched));
  EXPECT_EQ(untouched, (TAbonent{"5", "n", "d", "i", "p", "q"}));
}

TEST(CleanSysLog, SingleLineFeedsWithoutOkOrOuterBlanks) {
  // CR LF becomes a single LF, the OK line and the blank lines around it are dropped, and an
  // OK-only reply gives an empty string.
  EXPECT_EQ(CleanSysLog("\r\nline one\r\nline two\r\n\r\nOK\r\n"), "line one\nline two");
  EXPECT_EQ(CleanSysLog("\r\nOK\r\n"), "");
}

TEST(RemovalName, CapitalsWithoutBin) {
  const struct {
    std::string listed, sent;
  } cases[] = {{"m23x.bin", "M23X"}, {"M23X.BIN", "M23X"}, {"tem104", "TEM104"}, {"a.bin.bin", "A"}, {"ру.bin", "ру"}};
  for (const auto& c : cases) EXPECT_EQ(RemovalName(c.listed), c.sent) << c.listed;
}

TEST(SerialNumberOf, OnlyAnEighteenCharacterIdIsCut) {
  const struct {
    std::string id, shown;
  } cases[] = {
      {"246-00012-34567890", "45-67890"},
      {"24600012345678901", "24600012345678901"},      // 17
      {"2460001234567890123", "2460001234567890123"},  // 19
      {"--------------1234", "-"},                     // too few characters left: empty pieces
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialNumberOf(c.id), c.shown) << c.id;
}

}  // namespace
}  // namespace tolva::d246
