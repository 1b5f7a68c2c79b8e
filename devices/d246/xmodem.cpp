/*
 * Builds XMODEM packets: BuildPacket lays out SOH, the block number and its complement, a 128-byte
 * block padded with kFiller, then Checksum8 or Crc16 of the block. NextBlockNumber and
 * BlockCountOf drive the sender's loop and progress.
 */
#include "devices/d246/xmodem.h"

#include <algorithm>

namespace tolva::d246::xmodem {

uint16_t Crc16(const uint8_t* data, size_t length) {
  uint16_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= static_cast<uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

uint8_t Checksum8(const uint8_t* data, size_t length) {
  uint8_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + data[i]);
  return sum;
}

// 256 bytes give 3, while the loop sends 2 packets; 0 bytes give 1.
int BlockCountOf(size_t fileSize) { return static_cast<int>(fileSize / kBlockSize) + 1; }

uint8_t NextBlockNumber(uint8_t number, Numbering numbering) {
  // After 255 the console numbering continues at 1, the published one at 0.
  if (number == 255) return numbering == Numbering::Console ? 1 : 0;
  return static_cast<uint8_t>(number + 1);
}

std::vector<uint8_t> BuildPacket(const std::vector<uint8_t>& file, size_t offset, uint8_t blockNumber, bool crc) {
  std::vector<uint8_t> packet(crc ? kCrcPacketSize : kChecksumPacketSize, 0);
  packet[0] = kSoh;
  packet[1] = blockNumber;
  // Block 1 is followed by 254.
  packet[2] = static_cast<uint8_t>(255 - blockNumber);
  uint8_t* data = packet.data() + 3;
  std::fill(data, data + kBlockSize, kFiller);
  if (offset < file.size()) {
    const size_t count = std::min<size_t>(kBlockSize, file.size() - offset);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), count, data);
  }
  if (crc) {
    const uint16_t value = Crc16(data, kBlockSize);
    packet[3 + kBlockSize] = static_cast<uint8_t>(value >> 8);
    packet[4 + kBlockSize] = static_cast<uint8_t>(value & 0xFF);
  } else {
    packet[3 + kBlockSize] = Checksum8(data, kBlockSize);
  }
  return packet;
}

}  // namespace tolva::d246::xmodem
