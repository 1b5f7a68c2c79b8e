/*
 * Checks JsonInputForm, which parses a JSON text against a form of known keys and value shapes. On
 * refusal it returns an empty result and fills one error line naming the source or the key, with
 * control characters written as \xHH. On success it returns the parsed object, null values and
 * nested line formats included.
 */
#include "core/settings/json_input.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using Json = nlohmann::ordered_json;

// The form: Apn takes a plain value, and Port1 takes a line format whose four parts must all be
// present.
const Json& Known() {
  static const Json known = {{"Apn", "internet"},
                             {"Port1", {{"Speed", 9600}, {"DataBits", 8}, {"Parity", "N"}, {"StopBits", 1}}}};
  return known;
}

// A refused file ends in exactly one line, and a key or a file name that
// carries control characters reaches that line escaped, never raw.
TEST(JsonInputForm, RefusesInOneEscapedLine) {
  // Each case gives the text, the file name it came from and the whole error line expected.
  const struct {
    const char* what;
    std::string text;
    std::string source;
    std::string error;
  } cases[] = {
      {"not JSON", "{", "in.json", "--json: in.json не является JSON"},
      {"not an object", "[1]", "in.json", "--json: in.json: ожидается объект {\"Ключ\": значение, ...}"},
      {"a file name with an escape sequence", "{", "a\x1b[2J.json", "--json: a\\x1B[2J.json не является JSON"},
      {"an unknown key", R"({"Pin":"1"})", "in.json", "--json: неизвестный параметр Pin"},
      {"an unknown key with a line break", "{\"A\\n\":\"x\"}", "in.json", "--json: неизвестный параметр A\\x0A"},
      {"a known key with an object value", R"({"Apn":{}})", "in.json",
       "--json: Apn: ожидается строка, целое число или null"},
      {"a line format with a part missing", R"({"Port1":{"Speed":9600}})", "in.json",
       R"(--json: Port1: ожидается {"Speed":9600,"DataBits":8,"Parity":"N","StopBits":1})"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The error comes back through the out parameter, so it is checked after each call.
    EXPECT_FALSE(JsonInputForm(c.text, c.source, Known(), error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(JsonInputForm, TakesTheFormsOwnKeysAndShapes) {
  std::string error;
  const auto form = JsonInputForm(
      R"({"Apn":null,"Port1":{"Speed":19200,"DataBits":8,"Parity":"E","StopBits":1}})", "in.json", Known(), error);
  ASSERT_TRUE(form) << error;
  // A null value is accepted for a known key.
  EXPECT_TRUE((*form)["Apn"].is_null());
  EXPECT_EQ((*form)["Port1"]["Speed"], 19200);
}

}  // namespace
}  // namespace tolva
