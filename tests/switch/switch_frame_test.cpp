/*
 * Checks the switch protocol's frame helpers with no device attached: the checksum and where it is
 * stored, encoding a port record from the panel's list indices, the switch's speed code table, and
 * decoding a read answer back into list indices, including the error each decoder throws for a bad
 * byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/switch/switch_frame.h"
#include "core/ops/worker.h"

namespace tolva::s54 {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SwitchCrc, KnownValues) {
  struct Case {
    std::vector<uint8_t> data;
    uint16_t crc;
  };
  const Case cases[] = {
      {Bytes("123456789"), 0x4B37},  // the CRC-16/MODBUS check value
      {{0xA4, 0x00}, 0x707B},        // the read request
      {{}, 0xFFFF},                  // start value, no final XOR
  };
  for (const Case& c : cases)
    EXPECT_EQ(Crc16(c.data.data(), static_cast<int>(c.data.size())), c.crc) << c.data.size() << " bytes";
}

// The checksum of A4 00 is 0x707B: AppendCrc writes it into the last two of the four bytes, low
// byte 0x7B before 0x70, and changing a covered byte breaks the match.
TEST(SwitchCrc, AppendStoresLowByteFirstAndMatches) {
  uint8_t request[4] = {0xA4, 0x00, 0, 0};
  AppendCrc(request, 4);
  EXPECT_EQ(request[2], 0x7B);
  EXPECT_EQ(request[3], 0x70);
  EXPECT_TRUE(CrcMatches(request, 4));
  request[1] = 0x01;
  EXPECT_FALSE(CrcMatches(request, 4));
}

TEST(SwitchCrc, TooShortAnswersNeverMatch) {
  // Two bytes equal to the checksum of nothing (0xFFFF) are a valid empty frame; fewer never are.
  const uint8_t bytes[2] = {0xFF, 0xFF};
  EXPECT_FALSE(CrcMatches(bytes, 0));
  EXPECT_FALSE(CrcMatches(bytes, 1));
  EXPECT_TRUE(CrcMatches(bytes, 2));
}

TEST(SwitchFrame, EncodePortRecordTranslatesListIndices) {
  struct Case {
    int port, speed, bits, stop, parity;
    std::vector<uint8_t> record;
  };
  // Indices map as follows: bits 0 to 7 and 1 to 8; stop 0 to 1 and 1 to 2; parity 0 to N, 1 to O
  // and 2 to E. The speed index is written unchanged. A speed of -1 becomes 0xFF, and the other
  // fields become 0.
  const Case cases[] = {
      {1, 7, 1, 0, 0, {1, 7, 8, 1, 'N'}},
      {3, 0, 0, 1, 1, {3, 0, 7, 2, 'O'}},
      {4, 14, 1, 1, 2, {4, 14, 8, 2, 'E'}},
      {2, -1, -1, -1, -1, {2, 0xFF, 0, 0, 0}},  // no selection: bytes the switch refuses
  };
  for (const Case& c : cases) {
    // The record is filled with 0xEE first, so any byte EncodePortRecord leaves unwritten shows up
    // in the comparison.
    std::vector<uint8_t> record(5, 0xEE);
    EncodePortRecord(record.data(), c.port, c.speed, c.bits, c.stop, c.parity);
    EXPECT_EQ(record, c.record) << "port " << c.port;
  }
}

// The codes are positions in the switch's own table: 300 is 0, 1800 is 3, 9600 is 7 and 230400 is
// 14. 110 is not in the table and gives -1.
TEST(SwitchFrame, SpeedTableIsTheSwitchOwn) {
  EXPECT_EQ(SwitchSpeedCode(300), 0);
  EXPECT_EQ(SwitchSpeedCode(1800), 3);
  EXPECT_EQ(SwitchSpeedCode(9600), 7);
  EXPECT_EQ(SwitchSpeedCode(230400), 14);
  EXPECT_EQ(SwitchSpeedCode(110), -1);
}

// A read answer with every port at 115200 (code 13), 7 data bits, 2 stop bits, even parity.
std::vector<uint8_t> GoodAnswer() {
  std::vector<uint8_t> answer{0xA4};
  for (uint8_t port = 1; port <= 4; ++port) answer.insert(answer.end(), {port, 13, 7, 2, 'E'});
  // The command byte and four 5-byte records make 21 bytes; the resize adds two zero bytes where a
  // checksum would sit, and the decoders accept the answer all the same.
  answer.resize(23);
  return answer;
}

TEST(SwitchFrame, DecodersReturnListIndices) {
  std::vector<uint8_t> answer = GoodAnswer();
  // Port 3 becomes 8N1 and port 4 gets parity O, so each decoder is seen returning each index.
  // Port 2 stays 7E2, giving bits 0, stop 1 and parity 2.
  answer[RecordOffset(3) + 2] = 8;
  answer[RecordOffset(3) + 3] = 1;
  answer[RecordOffset(3) + 4] = 'N';
  answer[RecordOffset(4) + 4] = 'O';
  EXPECT_EQ(DecodeSpeed(answer.data(), 2), 13);
  EXPECT_EQ(DecodeDataBits(answer.data(), 2), 0);
  EXPECT_EQ(DecodeDataBits(answer.data(), 3), 1);
  EXPECT_EQ(DecodeStopBits(answer.data(), 2), 1);
  EXPECT_EQ(DecodeStopBits(answer.data(), 3), 0);
  EXPECT_EQ(DecodeParity(answer.data(), 1), 2);
  EXPECT_EQ(DecodeParity(answer.data(), 3), 0);
  EXPECT_EQ(DecodeParity(answer.data(), 4), 1);
}

TEST(SwitchFrame, DecodersRejectBadBytesWithTheirMessage) {
  using Decoder = int (*)(const uint8_t*, int);
  struct Case {
    const char* what;
    int port;
    int field;  // byte of the record to spoil
    uint8_t value;
    Decoder decode;
    std::string message;
  };
  const Case cases[] = {
      {"foreign port byte", 2, 0, 3, DecodeParity, "некорректный порт: 2"},
      {"port byte checked first", 1, 0, 0, DecodeSpeed, "некорректный порт: 1"},
      {"speed code 15", 4, 1, 15, DecodeSpeed, "неверная скорость порт №4"},
      {"9 data bits", 1, 2, 9, DecodeDataBits, "неверное кол-во бит порт №1"},
      {"0 stop bits", 3, 3, 0, DecodeStopBits, "неверное кол-во стоп-бит порт №3"},
      {"lower-case parity", 2, 4, 'n', DecodeParity, "неверная четность порт №2"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> answer = GoodAnswer();
    // Each case spoils one byte of a fresh answer, with field 0 being the port byte. The decoder
    // must throw WorkerError with the expected message; returning normally is a failure.
    answer[RecordOffset(c.port) + c.field] = c.value;
    try {
      c.decode(answer.data(), c.port);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const WorkerError& error) {
      EXPECT_EQ(error.what(), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace tolva::s54
