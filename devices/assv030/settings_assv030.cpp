/*
 * Takes the adapter's answer lines apart and turns their values into the forms the record and
 * panel keep: fields by index, the version text, the port's four elements, the padded abonent and
 * server forms, and numbers that must be whole.
 */
#include "devices/assv030/settings_assv030.h"

#include "core/link/answer_text.h"

namespace tolva::assv030 {

std::vector<std::string> AnswerFields(const std::string& line) { return SplitDelimited(line, ':'); }

std::string AnswerField(const std::string& line, size_t index) {
  const std::vector<std::string> fields = AnswerFields(line);
  // A line with two fields fails for index 2; the error quotes the trimmed line.
  if (fields.size() <= index) {
    throw AnswerError("в ответе нет поля " + std::to_string(index) + ": " + TrimBlanks(line));
  }
  return fields[index];
}

std::string VersionOfAnswer(const std::string& line) {
  const std::vector<std::string> fields = AnswerFields(line);
  if (fields.size() < 5) return kVersionError;
  return fields[1] + " " + fields[2] + fields[3] + fields[4];
}

void ParsePortValue(const std::string& value, TSettingsASSV30& record) {
  const std::vector<std::string> parts = SplitAt(value, ',');
  // Missing elements read as empty: "9600,8" leaves Parity and StopBits empty.
  auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  record.Speed = part(0);
  record.DataBits = part(1);
  record.Parity = part(2);
  record.StopBits = part(3);
}

std::string AbonentOfAnswer(const std::string& v) {
  if (v.size() != 12) return {};
  return "+7(" + v.substr(2, 3) + ")" + v.substr(5, 3) + "-" + v.substr(8, 2) + "-" + v.substr(10, 2);
}

std::string AbonServerOfAnswer(const std::string& value) {
  if (value.size() < 7) return {};
  const std::vector<std::string> parts = SplitAt(value, '.');
  if (parts.size() != 4) return {};
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) return {};
    if (!out.empty()) out += ".";
    // Each octet is left-padded with zeros to three digits (a longer part stays as it is), so it
    // fills its three places in the panel's mask.
    out += std::string(part.size() < 3 ? 3 - part.size() : 0, '0') + part;
  }
  return out;
}

int NumberOf(const std::string& what, const std::string& text) {
  const std::optional<int> number = ParseWholeNumber(text);
  if (!number) throw AnswerError(what + ": не число: \"" + text + "\"");
  return *number;
}

}  // namespace tolva::assv030
