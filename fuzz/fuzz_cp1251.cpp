// Abonent names between the console's Windows-1251 and UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/d246/cp1251.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = tolva::d246::Cp1251ToUtf8(bytes);
  tolva::d246::Utf8ToCp1251(bytes);  // anything at all, as typed or pasted
  // Whatever the console sent, once converted, converts back to a text no longer than it.
  if (tolva::d246::Utf8ToCp1251(utf8).size() > bytes.size()) std::abort();
  return 0;
}
