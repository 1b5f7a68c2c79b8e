// A write's --json file: any content is either the form, checked, or one line
// saying why; what passes holds only the form's keys and value shapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/settings/json_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Json = nlohmann::ordered_json;
  static const Json known = {
      {"Apn", "internet"}, {"Port", 1},
      {"Port1", {{"Speed", 9600}, {"DataBits", 8}, {"Parity", "N"}, {"StopBits", 1}}}};
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto form = tolva::JsonInputForm(text, "in.json", known, error);
  if (!form) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (!form->is_object()) std::abort();
  for (const auto& [key, value] : form->items()) {
    if (!known.contains(key)) std::abort();
    if (tolva::IsLineFormat(known[key])) {
      if (!value.is_null() && !tolva::IsLineFormat(value)) std::abort();
    } else if (value.is_object() || value.is_array()) {
      std::abort();
    }
  }
  return 0;
}
