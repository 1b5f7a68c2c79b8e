// A device's answer as the link splits and reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/link/answer_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : tolva::SplitLines(text)) {
    tolva::TrimBlanks(line);
    tolva::ParseWholeNumber(line);
  }
  tolva::SplitAt(text, ',');
  tolva::SplitDelimited(text, '"');
  tolva::UpperAscii(tolva::LowerAscii(text));
  return 0;
}
