#pragma once
// Port-parameter codes: the item index of the panels' speed, data-bits,
// stop-bits and parity lists, and their conversion to and from real values.

#include <string>

namespace tolva {

inline constexpr int kSpeedCodeCount = 11;  // 300 ... 230400

int SpeedToIndex(int bitsPerSecond);           // 0..10, or -1
int BitsToIndex(int dataBits);                 // 7 -> 0, 8 -> 1, else -1
int StopToIndex(int stopBits);                 // 1 -> 0, 2 -> 1, else -1
int ParityToIndex(const std::string& parity);  // "n"/"none" 0, "o"/"odd" 1, "e"/"even" 2 (any case), else -1
// Inverse conversions; a code outside its range gives the value of code 0 ... see port_codes.cpp.
int IndexToSpeed(int code);
int IndexToBits(int code);
int IndexToStop(int code);
std::string IndexToParity(int code);  // "n", "o" or "e"

}  // namespace tolva
