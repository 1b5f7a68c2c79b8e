// Outside text the core takes apart or shows: patterns over overlong input,
// control characters, secrets in a command shown, the advice for a port the
// user may not open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/serial/secret_rules.h"
#include "core/link/command_text.h"
#include "core/link/text_pattern.h"
#include "core/serial/port_access.h"

namespace tolva {
namespace {

// A recursive matcher needs stack in proportion to the text: a megabyte of
// answer ended the process. These complete, and match as before.
TEST(TextPattern, MatchesOverlongTextWithoutRunningOutOfStack) {
  const std::string digits(1 << 20, '9');
  const struct {
    const char* expression;
    std::string text;
    bool whole;
    bool found;
    std::string group;
  } cases[] = {
      {"MDMID: ?(.+)", "MDMID: " + digits, false, true, digits},
      {"PORT1: ?([0-9]+),([0-9]+)", "PORT1: " + digits + ",8", false, true, digits},
      {"([0-9]+),([78]),([NOE]),([12])", digits + ",8,N,1", true, true, digits},
      {"([0-9]+),([78]),([NOE]),([12])", digits + ",9,N,1", true, false, ""},
      {"apn: (.*)", "APN: inter\xFFnet", false, true, "inter\xFFnet"},  // bytes, not UTF-8
  };
  for (const auto& c : cases) {
    const TextPattern pattern(c.expression);
    ASSERT_TRUE(pattern.Valid()) << c.expression;
    std::vector<std::string> groups;
    const bool found = c.whole ? pattern.MatchWhole(c.text, groups) : pattern.Find(c.text, groups);
    EXPECT_EQ(found, c.found) << c.expression;
    if (c.found) {
      EXPECT_EQ(groups.at(0), c.group) << c.expression;
    }
  }
}

TEST(TextPattern, CaseAndWholeMatchAndARefusedExpression) {
  std::vector<std::string> groups;
  EXPECT_TRUE(TextPattern("port1: (n|e|o)").Find("xx PORT1: N", groups));
  EXPECT_EQ(groups, std::vector<std::string>{"N"});
  EXPECT_FALSE(TextPattern("(N|E|O)", TextPattern::Case::Sensitive).MatchWhole("n", groups));
  EXPECT_FALSE(TextPattern("[0-9]+").MatchWhole("12a", groups));
  const TextPattern broken("(unclosed");
  EXPECT_FALSE(broken.Valid());
  EXPECT_FALSE(broken.Find("(unclosed", groups));
}

TEST(CommandText, ControlCharactersAreFoundAndWrittenOut) {
  const struct {
    std::string text;
    bool control;
    std::string visible;
  } cases[] = {
      {"AT$APN=internet", false, "AT$APN=internet"},
      {"AT$APN=x\rAT&F", true, "AT$APN=x\\rAT&F"},
      {"a\nb", true, "a\\nb"},
      {std::string("a\0b", 3), true, "a\\x00b"},
      {"a\x7F", true, "a\\x7F"},
      {"a\tb", true, "a\\tb"},
      {"интернет", false, "интернет"},  // bytes of 128 and above are text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasControlCharacter(c.text), c.control) << c.visible;
    EXPECT_EQ(VisibleControls(c.text), c.visible);
  }
}

// The families register their secrets beside their commands; this test
// links none of them, so it registers the same names itself.
const SecretRegistration kFamilySecrets{{"PASSW"}, {"SIMPIN"}, {"SMSPIN"}, {"ABPARAMS", SecretKind::PasswordParts}};

// The value of a secret is replaced whole, so its length does not show either.
TEST(CommandText, SecretsAreMaskedWhereverACommandIsShown) {
  const struct {
    const char* command;
    const char* shown;
  } cases[] = {
      {"AT$ABPARAMS=p=654321h;a=f", "AT$ABPARAMS=p=****;a=f"},
      {"AT$ABPARAMS=n=5;P=secret;a=t;t=30", "AT$ABPARAMS=n=5;P=****;a=t;t=30"},
      {"AT$ABPARAMS=n=5;a=t", "AT$ABPARAMS=n=5;a=t"},
      {"AT$ABPARAMS=", "AT$ABPARAMS="},
      {"AT$PASSW=gprs-secret", "AT$PASSW=****"},
      {"AT$SIMPIN=1234", "AT$SIMPIN=****"},
      {"AT$SMSPIN=0", "AT$SMSPIN=****"},
      {"AT$APN=internet", "AT$APN=internet"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskCommandSecrets(c.command), c.shown);
  EXPECT_EQ(CommandForDisplay("AT$PASSW=x\rAT&F"), "AT$PASSW=****");
  EXPECT_EQ(CommandForDisplay("AT$ABNAME=x\rAT$ABDEL=2"), "AT$ABNAME=x\\rAT$ABDEL=2");
}

// Joining a group is advised only for the serial-port group: root's group
// would give away far more than one port.
TEST(PortAccess, AdviceFollowsTheGroupThatOwnsThePort) {
  const struct {
    const char* owner;
    const char* group;
    unsigned mode;
    bool advisesDialout;
    const char* names;
  } cases[] = {
      {"root", "dialout", 020660, true, "'dialout'"},
      {"root", "root", 020600, false, "user 'root' and group 'root' (mode 0600)"},
      {"meter", "uucp", 020660, false, "user 'meter' and group 'uucp' (mode 0660)"},
      {"1042", "1042", 020600, false, "user '1042' and group '1042'"},
  };
  for (const auto& c : cases) {
    const std::string text = NoAccessText("/dev/ttyUSB0", c.owner, c.group, c.mode);
    EXPECT_NE(text.find("/dev/ttyUSB0"), std::string::npos) << text;
    EXPECT_NE(text.find(c.names), std::string::npos) << text;
    EXPECT_EQ(text.find("usermod -aG dialout") != std::string::npos, c.advisesDialout) << text;
    EXPECT_EQ(text.find("usermod -aG root"), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string("usermod -aG ") + c.group) != std::string::npos, c.advisesDialout) << text;
  }
}

}  // namespace
}  // namespace tolva
