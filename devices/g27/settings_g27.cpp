/*
 * Parses the four-part firmware version and compares it, number by number from the first, with a
 * per-banner threshold. The result is the firmware state that the read and the feature table use.
 */
#include "devices/g27/settings_g27.h"

#include "core/link/model_codes.h"

namespace tolva::g27 {

namespace {

// The short-banner Nano and kG27NanoOldFirmware share one threshold. Any other code, the H48
// included, has none.
std::optional<VersionNumbers> ThresholdOf(int bannerCode) {
  switch (bannerCode) {
    case banner::kG27: return VersionNumbers{5, 3, 4724, 26034};
    case banner::kG27Nano: return VersionNumbers{1, 5, 552, 2922};
    case banner::kG27NanoShort:
    case banner::kG27NanoOldFirmware: return VersionNumbers{1, 2, 232, 1221};
    default: return std::nullopt;
  }
}
}  // namespace

std::optional<VersionNumbers> ParseVersionNumbers(const std::string& text, bool& fewerParts) {
  fewerParts = false;
  VersionNumbers numbers{};
  size_t start = 0;
  // Example: "5.3.4724" finds no dot for part 2, so fewerParts is set. The last part takes the
  // rest of the text, so "1.2.3.4.5" fails to parse "4.5" and gives nullopt without fewerParts.
  for (int part = 0; part < 4; ++part) {
    size_t dot = text.find('.', start);
    bool last = part == 3;
    if (!last && dot == std::string::npos) {
      fewerParts = true;
      return std::nullopt;
    }
    std::string piece = last ? text.substr(start) : text.substr(start, dot - start);
    auto value = ParseWholeNumber(TrimBlanks(piece));
    if (!value) return std::nullopt;
    numbers[part] = *value;
    start = dot + 1;
  }
  return numbers;
}

int FirmwareState(const VersionNumbers& version, int bannerCode) {
  auto threshold = ThresholdOf(bannerCode);
  // With no threshold the state is always 1, so the H48 and every unlisted code count as newer.
  if (!threshold) return 1;
  // The first differing number decides. 5.3.4724.26035 against 5.3.4724.26034 differs only in the
  // last part and gives 1.
  for (int i = 0; i < 4; ++i) {
    if (version[i] > (*threshold)[i]) return 1;
    if (version[i] < (*threshold)[i]) return -1;
  }
  return 0;
}

}  // namespace tolva::g27
