#pragma once
// The two numberings of device models: the menu code (what the user chose) and
// the banner code (what the device announced when it was switched on).

namespace tolva {

namespace menu {
inline constexpr int kEnfora = 0;
inline constexpr int kS54 = 1;
inline constexpr int kG14 = 2;
inline constexpr int kG27 = 3;
inline constexpr int kG27X = 4;
inline constexpr int kG27Nano = 5;
inline constexpr int kH48 = 6;
inline constexpr int kT75 = 7;
inline constexpr int kAssv30 = 8;
inline constexpr int kAssv030Firmware = 9;
inline constexpr int kPultD246 = 10;
}  // namespace menu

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
