#pragma once
// The switch's binary frames: port records, the switch's own speed table and
// the CRC-16/MODBUS checksum that closes every frame (low byte first).

#include <array>
#include <cstdint>
#include <string>

namespace tolva::s54 {

inline constexpr int kFrameBufferSize = 64;
using FrameBuffer = std::array<uint8_t, kFrameBufferSize>;

inline constexpr uint8_t kReadCommand = 0xA4;
inline constexpr uint8_t kWriteCommand = 0xA7;
inline constexpr int kReadRequestLength = 4;
inline constexpr int kPortRecordLength = 5;
inline constexpr int kPortCount = 4;
inline constexpr int kExchangeTimeoutMs = 1000;

// Write answer statuses.
inline constexpr uint8_t kStatusReconfigured = 0xAA;
inline constexpr uint8_t kStatusWrongPort = 0x02;
inline constexpr uint8_t kStatusWrongSettings = 0x09;

// Speed code (0..14) -> bit/s; the switch's table, not the generic port codes.
inline constexpr std::array<int, 15> kSwitchSpeeds = {300,   600,   1200,  1800,  2400,
                                                      4800,  7200,  9600,  14400, 19200,
                                                      28800, 38400, 57600, 115200, 230400};
inline constexpr int kSwitchSpeedCount = static_cast<int>(kSwitchSpeeds.size());

// Speed code of a rate in bit/s, or -1 when the switch has none.
int SwitchSpeedCode(int bitsPerSecond);

// Real values of list indices: a speed in bit/s (the switch's table), 7/8, 1/2,
// "N"/"O"/"E"; -1 or "" for an index without a meaning (-1: no selection).
int SpeedOfIndex(int index);
int DataBitsOfIndex(int index);
int StopBitsOfIndex(int index);
std::string ParityOfIndex(int index);

uint16_t Crc16(const uint8_t* bytes, int count);
// Stores the checksum of bytes 0 .. length-3 at length-2 (low) and length-1 (high).
void AppendCrc(uint8_t* buffer, int length);
// Whether the checksum of bytes 0 .. length-3 equals the one stored at length-2. Never for length < 2.
bool CrcMatches(const uint8_t* buffer, int length);

// Writes the 5-byte record of a port from list indices (data bits 7/8, stop 1/2, parity N/O/E);
// an index without a meaning (-1: no selection) becomes a byte the switch refuses.
void EncodePortRecord(uint8_t* target, int port, int speedIndex, int bitsIndex, int stopIndex,
                      int parityIndex);

// List indices of port n (1..4) from a read answer; each throws WorkerError
// ("некорректный порт: n" first, then its own message) on a bad byte.
int DecodeSpeed(const uint8_t* answer, int port);
int DecodeDataBits(const uint8_t* answer, int port);
int DecodeStopBits(const uint8_t* answer, int port);
int DecodeParity(const uint8_t* answer, int port);

// Offset of port n's record in a read answer (1, 6, 11, 16).
constexpr int RecordOffset(int port) { return kPortRecordLength * port - 4; }

}  // namespace tolva::s54
