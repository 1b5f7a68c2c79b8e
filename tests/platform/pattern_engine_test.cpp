// What a match finds and which groups it fills, the same on every engine the
// build may use (RE2, or the Windows build's own): the families' expressions
// on their answers and typed values, and the constructs where engines differ
// (alternatives of different length, nested and lazy repeats, anchors).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/text_pattern.h"

namespace tolva {
namespace {

// Short aliases keep the table one case to a line; kWhole runs MatchWhole, kFind runs Find.
constexpr auto kIgnored = TextPattern::Case::Ignored;
constexpr auto kSensitive = TextPattern::Case::Sensitive;
constexpr bool kWhole = true;
constexpr bool kFind = false;

// valid is whether the expression compiles; groups are the captures expected only when matches is
// true.
struct EngineCase {
  const char* expression;
  TextPattern::Case letterCase;
  const char* text;
  bool whole;
  bool valid;
  bool matches;
  std::vector<std::string> groups;
};

TEST(TextPatternEngine, FindsTheSameMatchAndGroupsAsLeftmostFirstSemantics) {
  // Worked cases: "1234567,8,N,1" found gives "234567", as six digits from the first '1' are
  // followed by '7', not ','; "(a|ab)(c|bcd)(d*)" takes the first alternative "a"; "(a+|b+)*c"
  // keeps the last repeat "bb"; a lazy "a*?" takes nothing; "a{,3}" matches itself literally; an
  // optional group finds an empty match at the start; ignored case keeps the text's own letters,
  // "n" and "apn".
  const std::vector<EngineCase> cases = {
      {"KEEPALIVE: ?(.+)", kIgnored, "keepalive: 30\r\n", kFind, true, true, {"30\r"}},
      {"KEEPALIVE: ?(.+)", kIgnored, "keepalive: 30\r\n", kWhole, true, false, {}},
      {"MDMID: *(.+)", kIgnored, "xx MDMID:   1234 ", kFind, true, true, {"1234 "}},
      {"MDMID: *(.+)", kIgnored, "xx MDMID:   1234 ", kWhole, true, false, {}},
      {"VERSION: *(.+) *HW: *([0-9]+) *\\((.+)\\)", kIgnored, "VERSION: 5.3 HW: 12 (abc)", kFind, true, true, {"5.3 ", "12", "abc"}},
      {"VERSION: *(.+) *HW: *([0-9]+) *\\((.+)\\)", kIgnored, "VERSION: 5.3 HW: 12 (abc)", kWhole, true, true, {"5.3 ", "12", "abc"}},
      {"(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)", kIgnored, "v 5.3.4724.30000", kFind, true, true, {"5", "3", "4724", "30000"}},
      {"(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)", kIgnored, "v 5.3.4724.30000", kWhole, true, false, {}},
      {"PORT1: ?([0-9]+),([0-9]+),(N|E|O),([0-9]+),([0-9]+),([0-9]+)", kIgnored, "port1:9600,8,n,1,200,5000", kFind, true, true, {"9600", "8", "n", "1", "200", "5000"}},
      {"PORT1: ?([0-9]+),([0-9]+),(N|E|O),([0-9]+),([0-9]+),([0-9]+)", kIgnored, "port1:9600,8,n,1,200,5000", kWhole, true, true, {"9600", "8", "n", "1", "200", "5000"}},
      {"(RS(232|485)@[^@:]+:[0-9]{1,5})?", kSensitive, "RS485@host:7000", kFind, true, true, {"RS485@host:7000", "485"}},
      {"(RS(232|485)@[^@:]+:[0-9]{1,5})?", kSensitive, "RS485@host:7000", kWhole, true, true, {"RS485@host:7000", "485"}},
      {"(RS(232|485)@[^@:]+:[0-9]{1,5})?", kSensitive, "", kFind, true, true, {"", ""}},
      {"(RS(232|485)@[^@:]+:[0-9]{1,5})?", kSensitive, "", kWhole, true, true, {"", ""}},
      {"(RS(232|485)@[^@:]+:[0-9]{1,5})?", kSensitive, "RS485@ho@st:7000", kFind, true, true, {"", ""}},
      {"(RS(232|485)@[^@:]+:[0-9]{1,5})?", kSensitive, "RS485@ho@st:7000", kWhole, true, false, {}},
      {"([0-9]{1,6}),([78]),([NOEnoe]),([12])", kSensitive, "1234567,8,N,1", kFind, true, true, {"234567", "8", "N", "1"}},
      {"([0-9]{1,6}),([78]),([NOEnoe]),([12])", kSensitive, "1234567,8,N,1", kWhole, true, false, {}},
      {"([0-9]{1,6}),([78]),([NOEnoe]),([12])", kSensitive, "123456,8,e,2", kFind, true, true, {"123456", "8", "e", "2"}},
      {"([0-9]{1,6}),([78]),([NOEnoe]),([12])", kSensitive, "123456,8,e,2", kWhole, true, true, {"123456", "8", "e", "2"}},
      {"(\\d{3,6}),(7|8),(N|E|O),(1|2),(\\d{2,3}),(\\d{3,4})", kSensitive, "x9600,8,N,1,50,1000", kFind, true, true, {"9600", "8", "N", "1", "50", "1000"}},
      {"(\\d{3,6}),(7|8),(N|E|O),(1|2),(\\d{2,3}),(\\d{3,4})", kSensitive, "x9600,8,N,1,50,1000", kWhole, true, false, {}},
      {"AT\\$([A-Z0-9]+)=(.*)", kIgnored, "AT$APN=", kFind, true, true, {"APN", ""}},
      {"AT\\$([A-Z0-9]+)=(.*)", kIgnored, "AT$APN=", kWhole, true, true, {"APN", ""}},
      {"AT\\$([A-Z0-9]+)\\?", kIgnored, "at$apn?", kFind, true, true, {"apn"}},
      {"AT\\$([A-Z0-9]+)\\?", kIgnored, "at$apn?", kWhole, true, true, {"apn"}},
      {"-?[0-9]+", kIgnored, "ab-12c", kFind, true, true, {}},
      {"-?[0-9]+", kIgnored, "ab-12c", kWhole, true, false, {}},
      {"a|b|c", kSensitive, "xxc", kFind, true, true, {}},
      {"a|b|c", kSensitive, "xxc", kWhole, true, false, {}},
      {"(a|ab)(c|bcd)(d*)", kSensitive, "abcd", kFind, true, true, {"a", "bcd", ""}},
      {"(a|ab)(c|bcd)(d*)", kSensitive, "abcd", kWhole, true, true, {"a", "bcd", ""}},
      {"(a*)*", kSensitive, "b", kFind, true, true, {""}},
      {"(a*)*", kSensitive, "b", kWhole, true, false, {}},
      {"(a*)+", kSensitive, "b", kFind, true, true, {""}},
      {"(a*)+", kSensitive, "b", kWhole, true, false, {}},
      {"(a+|b+)*c", kSensitive, "aabbc", kFind, true, true, {"bb"}},
      {"(a+|b+)*c", kSensitive, "aabbc", kWhole, true, true, {"bb"}},
      {"x(a*?)(a*)", kSensitive, "xaaa", kFind, true, true, {"", "aaa"}},
      {"x(a*?)(a*)", kSensitive, "xaaa", kWhole, true, true, {"", "aaa"}},
      {"^abc$", kSensitive, "abc", kFind, true, true, {}},
      {"^abc$", kSensitive, "abc", kWhole, true, true, {}},
      {"^abc$", kSensitive, "xabc", kFind, true, false, {}},
      {"^abc$", kSensitive, "xabc", kWhole, true, false, {}},
      {"[^@:]+", kSensitive, "@@ab:", kFind, true, true, {}},
      {"[^@:]+", kSensitive, "@@ab:", kWhole, true, false, {}},
      {"[a\\-z]+", kSensitive, "a-z-b", kFind, true, true, {}},
      {"[a\\-z]+", kSensitive, "a-z-b", kWhole, true, false, {}},
      {"(foo", kSensitive, "foo", kFind, false, false, {}},
      {"(foo", kSensitive, "foo", kWhole, false, false, {}},
      {"a{2,3}", kSensitive, "aaaa", kFind, true, true, {}},
      {"a{2,3}", kSensitive, "aaaa", kWhole, true, false, {}},
      {"\\s*(\\S+)\\s*", kSensitive, "  hi  ", kFind, true, true, {"hi"}},
      {"\\s*(\\S+)\\s*", kSensitive, "  hi  ", kWhole, true, true, {"hi"}},
      {"a{,3}", kSensitive, "a{,3}", kFind, true, true, {}},
      {"a{,3}", kSensitive, "a{,3}", kWhole, true, true, {}},
  };
  for (const auto& c : cases) {
    // Labels each failure with the expression, the text and the mode, since all cases share one
    // test.
    SCOPED_TRACE(std::string(c.expression) + " on \"" + c.text + (c.whole ? "\" whole" : "\""));
    const TextPattern pattern(c.expression, c.letterCase);
    EXPECT_EQ(pattern.Valid(), c.valid);
    // Seeding the vector shows a successful match replaces it whole rather than appending, and a
    // failed one leaves it as it was.
    std::vector<std::string> groups = {"untouched"};
    // An invalid expression such as "(foo" is expected to fail in both modes, so the else branch
    // covers it as well.
    const bool matched = c.whole ? pattern.MatchWhole(c.text, groups) : pattern.Find(c.text, groups);
    EXPECT_EQ(matched, c.matches);
    if (c.matches) {
      EXPECT_EQ(groups, c.groups);
    } else {
      EXPECT_EQ(groups, std::vector<std::string>{"untouched"});  // left alone when nothing matches
    }
  }
}

}  // namespace
}  // namespace tolva
