/*
 * Checks the XMODEM helpers: the CRC-16 against its standard check value, the packet layout in CRC
 * and checksum modes with filler padding, and block numbering and block counting.
 */
#include <gtest/gtest.h>

#include "devices/d246/xmodem.h"

namespace tolva::d246::xmodem {
namespace {

TEST(Xmodem, CrcOfTheStandardCheckString) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x31C3);
}

TEST(Xmodem, ShortBlockIsFilledAndTheCrcGoesHighByteFirst) {
  const std::vector<uint8_t> empty;
  const auto packet = BuildPacket(empty, 0, 1, true);
  // 133 bytes are 3 header bytes (SOH, block number, its complement), 128 data bytes and 2 CRC
  // bytes.
  ASSERT_EQ(packet.size(), 133u);
  EXPECT_EQ(packet[0], kSoh);
  EXPECT_EQ(packet[1], 1);
  // The third byte is 255 minus the block number, so block 1 gives 254.
  EXPECT_EQ(packet[2], 254);
  for (int i = 3; i < 131; ++i) ASSERT_EQ(packet[i], kFiller) << i;
  const uint16_t crc = Crc16(packet.data() + 3, 128);
  EXPECT_EQ(packet[131], crc >> 8);
  EXPECT_EQ(packet[132], crc & 0xFF);
}

TEST(Xmodem, ChecksumPacketCarriesTheFileBytes) {
  std::vector<uint8_t> file(129);
  // Byte i holds i*7 truncated to a byte, so file[128] is 896 mod 256 = 128. Offset 128 leaves one
  // byte for the second block.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
  const auto second = BuildPacket(file, 128, 2, false);
  // 132 bytes: in checksum mode a single sum byte replaces the two CRC bytes.
  ASSERT_EQ(second.size(), 132u);
  EXPECT_EQ(second[3], file[128]);
  EXPECT_EQ(second[4], kFiller);
  // The checksum is the byte-wide sum of the 128 data bytes: the one file byte plus 127 filler
  // bytes, wrapping modulo 256.
  EXPECT_EQ(second[131], static_cast<uint8_t>(file[128] + 127 * kFiller));
}

TEST(Xmodem, BlockNumbersSkipZeroAndBlockCountRoundsUp) {
  EXPECT_EQ(NextBlockNumber(1), 2);
  // By default numbering wraps from 255 past zero to 1; the Published numbering wraps to 0.
  EXPECT_EQ(NextBlockNumber(255), 1);
  EXPECT_EQ(NextBlockNumber(255, Numbering::Published), 0);
  EXPECT_EQ(NextBlockNumber(0, Numbering::Published), 1);
  // Even no data takes one block, and exactly 128 bytes take two.
  EXPECT_EQ(BlockCountOf(0), 1);
  EXPECT_EQ(BlockCountOf(128), 2);
  EXPECT_EQ(BlockCountOf(129), 2);
}

}  // namespace
}  // namespace tolva::d246::xmodem
