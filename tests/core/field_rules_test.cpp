// A field's rule judged without the device: the shared patterns, and the
// messages, which name the key and never show a secret.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/link/field_rules.h"
#include "core/settings/presets.h"

namespace tolva {
namespace {

TEST(FieldRules, SharedPatterns) {
  // The preset table is filled first, because valid preset numbers run from 1 to
  // ManualPresetIndex() - 1; 0 and the manual index itself are refused.
  FillPresetTable();
  const struct {
    const char* text;
    bool port;
    bool pin;
  } cases[] = {
      {"9600,8,N,1", true, false},    {"115200,7,e,2", true, false}, {"230400,8,N,1", false, false},
      {"14400,8,N,1", false, false},  {"9600,9,N,1", false, false},  {"9600,8,X,1", false, false},
      {"9600,8,N", false, false},     {"9600:8:1:N", false, false},  {"1234", false, true},
      {"0", false, true},             {"0000", false, false},        {"123", false, false},
      {"12345", false, false},
  };
  // Port text is baud,bits,parity,stop; 230400, 14400, 9 bits, parity X, three fields and ':' are
  // all refused. A PIN is four digits or "0", so "0000", "123" and "12345" fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsPortText(c.text), c.port);
    EXPECT_EQ(IsPinOrOff(c.text), c.pin);
  }
  EXPECT_TRUE(IsPresetNumber("1"));
  EXPECT_TRUE(IsPresetNumber(std::to_string(ManualPresetIndex() - 1)));
  EXPECT_FALSE(IsPresetNumber(std::to_string(ManualPresetIndex())));
  EXPECT_FALSE(IsPresetNumber("0"));
}

TEST(FieldRules, ValuesAreJudgedAndSecretsNeverShown) {
  const std::array<FieldRule, 3> table = {{
      {.key = "Apn", .command = "AT$APN=", .maxLength = 8, .keys = KeyFilter::LettersDigits},
      {.key = "Time", .command = "AT$TIME=", .whole = true, .min = 2, .max = 30},
      {.key = "Password", .command = "AT$PASSW=", .maxLength = 8, .keys = KeyFilter::LettersDigits, .secret = true},
  }};
  const struct {
    const char* key;
    std::string value;
    const char* says;  // "" : taken
  } cases[] = {
      {"Apn", "internet", ""},        {"Apn", "", ""},  // emptiness is judged against the read
      {"Apn", "internet1", "длиннее 8"}, {"Apn", "in_tern", "недопустимый символ в значении Apn=in_tern"},
      {"Apn", "a\rAT&F", "Apn=a\\rAT&F"}, {"Time", "2", ""}, {"Time", "31", "от 2 до 30"}, {"Time", "x", "Time=x"},
      {"Password", "Sec_ret", "Password=****"}, {"Password", "Se\x7f", "Password=****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + std::string("=") + c.value);
    const FieldRule* rule = FindField(table, c.key);
    ASSERT_NE(rule, nullptr);
    // An empty result means the value is taken. Otherwise the message must contain the expected
    // part: the length limit 8, the range 2 to 30, or the key with the value, controls escaped as
    // "\r". An empty Apn is taken here.
    const std::string error = FieldValueError(*rule, c.value);
    if (*c.says == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    if (rule->secret) {
      // For a secret field, the message shows "Password=****" and never any part of the value.
      EXPECT_EQ(error.find("Sec"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(FindField(table, "Colour"), nullptr);
  EXPECT_EQ(MaxLengthOf(table, "Apn"), 8);
  // A file's value is clamped by the field, not refused for its length; a number must be one.
  EXPECT_EQ(FileValueError(table[0], "internet-and-more"), "");
  EXPECT_NE(FileValueError(table[1], "soon"), "");
  EXPECT_EQ(FileValueError(table[1], "99"), "");
}

}  // namespace
}  // namespace tolva
