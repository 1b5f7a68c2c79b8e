/*
 * Converts between the panel's list indices and the bytes of the switch's frames, and closes and
 * checks every frame with a CRC-16. Decoding reads port n's 5-byte record at RecordOffset(n) and
 * first requires that record's byte 0 to equal n. It then maps one field byte to a list index and
 * throws WorkerError, with the port number appended, for a byte that has none. The index helpers
 * turn indices back into real values for both encoding and text output.
 */
#include "devices/switch/switch_frame.h"

#include <algorithm>
#include <string>

#include "core/link/answer_text.h"
#include "core/ops/worker.h"
#include "core/settings/port_codes.h"

namespace tolva::s54 {

namespace {

// The data-bits, stop-bits and parity lists have these many items.
constexpr int kBitsItems = 2;
constexpr int kParityItems = 3;

// This range check is shared by the OfIndex helpers. Both -1 (no selection) and an index equal to
// items fail it.
bool InList(int index, int items) { return index >= 0 && index < items; }

// The port byte must name the port, or the record belongs to another one.
void CheckPortByte(const uint8_t* answer, int port) {
  if (answer[RecordOffset(port)] != port)
    throw WorkerError("некорректный порт: " + std::to_string(port));
}

// Appends the port number to text. [[noreturn]] lets callers stop without a return value.
[[noreturn]] void Fail(const char* text, int port) { throw WorkerError(text + std::to_string(port)); }

// A record byte turned into its list index by toIndex (-1: a byte without one).
int DecodeField(const uint8_t* answer, int port, int field, int (*toIndex)(int), const char* failure) {
  CheckPortByte(answer, port);
  // For port 2 and field 2, this reads byte RecordOffset(2) + 2 = 8.
  const int index = toIndex(answer[RecordOffset(port) + field]);
  if (index < 0) Fail(failure, port);
  return index;
}

}  // namespace

// Linear search of the switch's own table. 9600 gives code 7, and a rate outside the table, such
// as 110, gives -1.
int SwitchSpeedCode(int bitsPerSecond) {
  for (int code = 0; code < kSwitchSpeedCount; ++code)
    if (kSwitchSpeeds[code] == bitsPerSecond) return code;
  return -1;
}

int SpeedOfIndex(int index) { return InList(index, kSwitchSpeedCount) ? kSwitchSpeeds[index] : -1; }
int DataBitsOfIndex(int index) { return InList(index, kBitsItems) ? IndexToBits(index) : -1; }
int StopBitsOfIndex(int index) { return InList(index, kBitsItems) ? IndexToStop(index) : -1; }
std::string ParityOfIndex(int index) { return InList(index, kParityItems) ? UpperAscii(IndexToParity(index)) : ""; }

uint16_t Crc16(const uint8_t* bytes, int count) {
  uint16_t crc = 0xFFFF;
  for (int i = 0; i < count; ++i) {
    crc ^= bytes[i];
    // Reflected shift with polynomial 0xA001. With count 0 the result stays 0xFFFF.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

void AppendCrc(uint8_t* buffer, int length) {
  // length includes the two checksum bytes. A 4-byte read request gets the CRC of bytes 0..1
  // written into bytes 2 and 3.
  const uint16_t crc = Crc16(buffer, length - 2);
  buffer[length - 2] = static_cast<uint8_t>(crc & 0xFF);
  buffer[length - 1] = static_cast<uint8_t>(crc >> 8);
}

bool CrcMatches(const uint8_t* buffer, int length) {
  if (length < 2) return false;
  // Read low byte first, the same order AppendCrc stores it.
  const uint16_t stored = static_cast<uint16_t>(buffer[length - 2] | (buffer[length - 1] << 8));
  return Crc16(buffer, length - 2) == stored;
}

void EncodePortRecord(uint8_t* target, int port, int speedIndex, int bitsIndex, int stopIndex,
                      int parityIndex) {
  // A list without a selection goes out as a byte the switch refuses (status
  // 0x09), never as a value the user did not choose.
  target[0] = static_cast<uint8_t>(port);
  // A speed index of -1 becomes 0xFF here, past the last code 14.
  target[1] = static_cast<uint8_t>(speedIndex);
  const std::string parity = ParityOfIndex(parityIndex);
  // max turns the -1 of an unselected list into 0.
  target[2] = static_cast<uint8_t>(std::max(DataBitsOfIndex(bitsIndex), 0));
  target[3] = static_cast<uint8_t>(std::max(StopBitsOfIndex(stopIndex), 0));
  target[4] = parity.empty() ? 0 : static_cast<uint8_t>(parity[0]);
}

int DecodeSpeed(const uint8_t* answer, int port) {
  CheckPortByte(answer, port);
  const int code = answer[RecordOffset(port) + 1];
  // The byte is unsigned, so only the upper bound needs a check. Codes 0..14 are already the speed
  // list's indices.
  if (code >= kSwitchSpeedCount) Fail("неверная скорость порт №", port);
  return code;
}

int DecodeDataBits(const uint8_t* answer, int port) {
  return DecodeField(answer, port, 2, BitsToIndex, "неверное кол-во бит порт №");
}

int DecodeStopBits(const uint8_t* answer, int port) {
  return DecodeField(answer, port, 3, StopToIndex, "неверное кол-во стоп-бит порт №");
}

int DecodeParity(const uint8_t* answer, int port) {
  CheckPortByte(answer, port);
  // Only upper-case letters are accepted. The returned 0, 1, 2 follow the N/O/E order of
  // ParityOfIndex.
  switch (answer[RecordOffset(port) + 4]) {
    case 'N': return 0;
    case 'O': return 1;
    case 'E': return 2;
  }
  // Fail is [[noreturn]], so no return statement is needed after it.
  Fail("неверная четность порт №", port);
}

}  // namespace tolva::s54
