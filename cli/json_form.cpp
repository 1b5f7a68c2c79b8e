#include "cli/json_form.h"

#include <cctype>
#include <iostream>

#include "cli/cli_context.h"
#include "core/link/answer_text.h"
#include "core/settings/input_file.h"

namespace tolva::cli {

namespace {

const char* const kFormatKeys[] = {"Speed", "DataBits", "Parity", "StopBits"};

bool IsLineFormat(const Json& value) {
  if (!value.is_object() || value.size() != 4) return false;
  for (const char* key : kFormatKeys) {
    if (!value.contains(key)) return false;
  }
  return true;
}

bool IsScalar(const Json& value) { return value.is_null() || value.is_string() || value.is_number_integer(); }

// A line format whose parts can be written: whole numbers and a parity letter.
bool IsWritableFormat(const Json& value) {
  return IsLineFormat(value) && value["Speed"].is_number_integer() && value["DataBits"].is_number_integer() &&
         value["Parity"].is_string() && value["StopBits"].is_number_integer();
}

// The value as the write's Key=Value takes it (checked by LoadJsonInput).
std::string PairValue(const Json& value) {
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  std::string text;
  for (const char* part : kFormatKeys) text += (text.empty() ? "" : ",") + PairValue(value[part]);
  return text;
}

}  // namespace

Json TextOrNull(const std::string& text) { return text.empty() ? Json() : Json(text); }

Json NumberOrNull(const std::string& text) {
  if (const std::optional<int> number = ParseWholeNumber(text)) return *number;
  return TextOrNull(text);
}

Json IntOrNull(int value) { return value < 0 ? Json() : Json(value); }

Json Secret(const std::string& value, bool show) {
  if (value.empty()) return Json();
  return show ? Json(value) : Json(kMasked);
}

Json LineFormat(int speed, int dataBits, const std::string& parity, int stopBits) {
  std::string letter = parity.substr(0, 1);
  for (char& c : letter) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {{"Speed", IntOrNull(speed)}, {"DataBits", IntOrNull(dataBits)}, {"Parity", TextOrNull(letter)},
          {"StopBits", IntOrNull(stopBits)}};
}

Json LoadJsonInput(const std::string& path, const Json& known) {
  const InputFile input = ReadInputFile(path, kSettingsFileLimit);
  if (!input.bytes) FailInput("--json: не удалось открыть файл " + path + ": " + input.reason);
  Json file = Json::parse(*input.bytes, nullptr, false);
  if (file.is_discarded()) FailInput("--json: " + path + " не является JSON");
  if (!file.is_object()) FailInput("--json: " + path + ": ожидается объект {\"Ключ\": значение, ...}");
  for (const auto& [key, value] : file.items()) {
    if (!known.contains(key)) FailInput("--json: неизвестный параметр " + key);
    if (IsLineFormat(known[key])) {
      if (!value.is_null() && !IsWritableFormat(value))
        FailInput("--json: " + key + R"(: ожидается {"Speed":9600,"DataBits":8,"Parity":"N","StopBits":1})");
    } else if (!IsScalar(value)) {
      FailInput("--json: " + key + ": ожидается строка, целое число или null");
    }
  }
  return file;
}

std::map<std::string, std::string> PairsFromJson(const Json& file, const Json& read,
                                                 const std::set<std::string>& writable) {
  std::map<std::string, std::string> pairs;
  std::string ignored;
  for (const auto& [key, value] : file.items()) {
    const Json asRead = read.contains(key) ? read[key] : Json();
    if (value == asRead || (value.is_string() && value.get<std::string>() == kMasked)) continue;
    if (writable.count(key) == 0) {
      ignored += (ignored.empty() ? "" : ", ") + key;
      continue;
    }
    pairs[key] = PairValue(value);
  }
  if (!ignored.empty()) std::cerr << "Не записываются, оставлены как в устройстве: " << ignored << std::endl;
  return pairs;
}

}  // namespace tolva::cli
