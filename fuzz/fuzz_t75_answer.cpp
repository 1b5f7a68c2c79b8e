// A T75 radio modem's answers: the value field of an answer line (quoted or
// not), the port line split into its parts, and the values the read turns
// into the panel's list items and numbers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/t75/edits_t75.h"
#include "devices/t75/settings_t75.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::string value;
  try {
    value = tolva::t75::SecondField(line);
  } catch (const tolva::t75::MissingFieldError&) {
    return 0;
  }
  tolva::t75::TSettingsT75 record;
  tolva::t75::ParsePortValue(value, record);
  tolva::t75::NumberOr(value, -1);
  tolva::t75::BandIndexOfText(value);
  tolva::t75::ModeIndexOfText(value);
  tolva::t75::PowerOfText(value);
  tolva::t75::IsValidNetKey(value);
  return 0;
}
