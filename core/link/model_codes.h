#pragma once
// The models the program serves (what the user chose) and the banner codes
// (what a device announced when it was switched on).

namespace tolva {

// The device models the program serves. The window maps its menu items to
// these; nothing in the core depends on where an item sits in a menu.
enum class Model {
  Enfora1318,
  S54,
  G14,
  G27,
  G27X,
  G27Nano,
  H48,
  T75,
  Assv030,
  Assv030Firmware,
  D246,
};

// The model whose menu item serves a device that announced bannerCode, for
// the automatic model switch; false for banners no read switches to.
bool SwitchTargetOfBanner(int bannerCode, Model& model);

// The model a banner code announces; false for kNone and kOtherReady.
bool ModelOfBanner(int bannerCode, Model& model);

namespace banner {
inline constexpr int kNone = 0;
inline constexpr int kEnfora = 1;
inline constexpr int kG27 = 4;
inline constexpr int kG27Nano = 5;
inline constexpr int kG27NanoShort = 6;
inline constexpr int kG27NanoOldFirmware = 7;  // set by the G27-family read, never by DetectModel
inline constexpr int kH48 = 8;
inline constexpr int kT75 = 9;
inline constexpr int kD246 = 10;
inline constexpr int kAssv030 = 11;
inline constexpr int kOtherReady = 12;
inline constexpr int kG27X = 13;
}  // namespace banner

}  // namespace tolva
