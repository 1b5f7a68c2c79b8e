#include "core/settings/json_input.h"

#include "core/serial/terminal_text.h"

namespace tolva {

namespace {

using Json = nlohmann::ordered_json;

bool IsScalar(const Json& value) { return value.is_null() || value.is_string() || value.is_number_integer(); }

// A line format whose parts can be written: whole numbers and a parity letter.
bool IsWritableFormat(const Json& value) {
  return IsLineFormat(value) && value["Speed"].is_number_integer() && value["DataBits"].is_number_integer() &&
         value["Parity"].is_string() && value["StopBits"].is_number_integer();
}

}  // namespace

bool IsLineFormat(const Json& value) {
  if (!value.is_object() || value.size() != 4) return false;
  for (const char* key : kLineFormatKeys) {
    if (!value.contains(key)) return false;
  }
  return true;
}

std::optional<Json> JsonInputForm(const std::string& text, const std::string& source, const Json& known,
                                  std::string& error) {
  // The file's name and its keys are outside input: the line that names them
  // stays one line, without a control character a terminal would act on.
  const std::string file_name = TerminalText(source);
  Json file = Json::parse(text, nullptr, false);
  if (file.is_discarded()) {
    error = "--json: " + file_name + " не является JSON";
    return std::nullopt;
  }
  if (!file.is_object()) {
    error = "--json: " + file_name + ": ожидается объект {\"Ключ\": значение, ...}";
    return std::nullopt;
  }
  for (const auto& [key, value] : file.items()) {
    const std::string shown = TerminalText(key);
    if (!known.contains(key)) {
      error = "--json: неизвестный параметр " + shown;
      return std::nullopt;
    }
    if (IsLineFormat(known[key])) {
      if (!value.is_null() && !IsWritableFormat(value)) {
        error = "--json: " + shown + R"(: ожидается {"Speed":9600,"DataBits":8,"Parity":"N","StopBits":1})";
        return std::nullopt;
      }
    } else if (!IsScalar(value)) {
      error = "--json: " + shown + ": ожидается строка, целое число или null";
      return std::nullopt;
    }
  }
  return file;
}

}  // namespace tolva
