#pragma once
// XMODEM packets as the console receives them: 128-byte blocks (SOH), an
// 8-bit sum or the XMODEM CRC-16 (high byte first).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolva::d246::xmodem {

inline constexpr uint8_t kSoh = 0x01;
inline constexpr uint8_t kEot = 0x04;
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kNak = 0x15;
inline constexpr uint8_t kCrcInvitation = 'C';
inline constexpr uint8_t kFiller = 0x1A;
inline constexpr int kBlockSize = 128;
inline constexpr int kChecksumPacketSize = 3 + kBlockSize + 1;
inline constexpr int kCrcPacketSize = 3 + kBlockSize + 2;

// Polynomial 0x1021, initial 0, most significant bit first, no final inversion.
uint16_t Crc16(const uint8_t* data, size_t length);
uint8_t Checksum8(const uint8_t* data, size_t length);

// The block count the progress bar and messages use: size / 128 + 1.
int BlockCountOf(size_t fileSize);

// How block numbers wrap after 255: the console expects 1 (it never uses 0);
// the published XMODEM (and lrzsz's rx) expects 0.
enum class Numbering { Console, Published };

// The block number after this one.
uint8_t NextBlockNumber(uint8_t number, Numbering numbering = Numbering::Console);

// One packet of the block at offset in file (a short block filled with 0x1A).
std::vector<uint8_t> BuildPacket(const std::vector<uint8_t>& file, size_t offset, uint8_t blockNumber, bool crc);

}  // namespace tolva::d246::xmodem
