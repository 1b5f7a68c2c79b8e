/*
 * Takes answer lines apart: SecondField picks the value after the key, NumberOr reads a number
 * with a fallback, and ParsePortValue splits a port value into the record.
 */
#include "devices/t75/settings_t75.h"

#include <vector>

#include "core/link/answer_text.h"

namespace tolva::t75 {

std::string SecondField(const std::string& line) {
  const std::vector<std::string> fields = SplitDelimited(line, ':');
  if (fields.size() < 2) throw MissingFieldError("в ответе нет значения: " + TrimBlanks(line));
  return fields[1];
}

int NumberOr(const std::string& text, int fallback) { return ParseWholeNumber(text).value_or(fallback); }

void ParsePortValue(const std::string& value, TSettingsT75& record) {
  const std::vector<std::string> parts = SplitDelimited(value, ',');
  // Missing elements read as "": "9600,8" gives Parity "" and StopBits -1.
  auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  record.Speed = NumberOr(part(0), -1);
  record.DataBits = NumberOr(part(1), -1);
  record.Parity = part(2);
  record.StopBits = NumberOr(part(3), -1);
  record.PortValue = value;
}

}  // namespace tolva::t75
