// What arrives while the program waits for a ready banner.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/link/model_codes.h"
#include "core/link/serial_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // The link replaces zero bytes before it looks.
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  const int code = tolva::BannerCodeOf(text);
  tolva::Model model{};
  tolva::ModelOfBanner(code, model);
  tolva::SwitchTargetOfBanner(code, model);
  return 0;
}
