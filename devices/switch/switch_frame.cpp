#include "devices/switch/switch_frame.h"

#include <string>

#include "core/ops/worker.h"

namespace tolva::s54 {

namespace {

constexpr char kParityLetters[] = {'N', 'O', 'E'};

// The port byte must name the port, or the record belongs to another one.
void CheckPortByte(const uint8_t* answer, int port) {
  if (answer[RecordOffset(port)] != port)
    throw WorkerError("некорректный порт: " + std::to_string(port));
}

[[noreturn]] void Fail(const char* text, int port) { throw WorkerError(text + std::to_string(port)); }

// A record byte that takes one of two values: list index 0 or 1.
int DecodeOneOfTwo(const uint8_t* answer, int port, int field, uint8_t first, uint8_t second,
                   const char* failure) {
  CheckPortByte(answer, port);
  const uint8_t value = answer[RecordOffset(port) + field];
  if (value == first) return 0;
  if (value == second) return 1;
  Fail(failure, port);
}

}  // namespace

int SwitchSpeedCode(int bitsPerSecond) {
  for (int code = 0; code < kSpeedCodeCount; ++code)
    if (kSwitchSpeeds[code] == bitsPerSecond) return code;
  return -1;
}

uint16_t Crc16(const uint8_t* bytes, int count) {
  uint16_t crc = 0xFFFF;
  for (int i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

void AppendCrc(uint8_t* buffer, int length) {
  const uint16_t crc = Crc16(buffer, length - 2);
  buffer[length - 2] = static_cast<uint8_t>(crc & 0xFF);
  buffer[length - 1] = static_cast<uint8_t>(crc >> 8);
}

bool CrcMatches(const uint8_t* buffer, int length) {
  if (length < 2) return false;
  const uint16_t stored = static_cast<uint16_t>(buffer[length - 2] | (buffer[length - 1] << 8));
  return Crc16(buffer, length - 2) == stored;
}

void EncodePortRecord(uint8_t* target, int port, int speedIndex, int bitsIndex, int stopIndex,
                      int parityIndex) {
  // A list without a selection goes out as a byte the switch refuses (status
  // 0x09), never as a value the user did not choose.
  target[0] = static_cast<uint8_t>(port);
  target[1] = static_cast<uint8_t>(speedIndex);
  target[2] = bitsIndex == 0 ? 7 : bitsIndex == 1 ? 8 : 0;
  target[3] = stopIndex == 0 ? 1 : stopIndex == 1 ? 2 : 0;
  target[4] = parityIndex >= 0 && parityIndex <= 2 ? static_cast<uint8_t>(kParityLetters[parityIndex]) : 0;
}

int DecodeSpeed(const uint8_t* answer, int port) {
  CheckPortByte(answer, port);
  const int code = answer[RecordOffset(port) + 1];
  if (code >= kSpeedCodeCount) Fail("неверная скорость порт №", port);
  return code;
}

int DecodeDataBits(const uint8_t* answer, int port) {
  return DecodeOneOfTwo(answer, port, 2, 7, 8, "неверное кол-во бит порт №");
}

int DecodeStopBits(const uint8_t* answer, int port) {
  return DecodeOneOfTwo(answer, port, 3, 1, 2, "неверное кол-во стоп-бит порт №");
}

int DecodeParity(const uint8_t* answer, int port) {
  CheckPortByte(answer, port);
  switch (answer[RecordOffset(port) + 4]) {
    case 'N': return 0;
    case 'O': return 1;
    case 'E': return 2;
  }
  Fail("неверная четность порт №", port);
}

}  // namespace tolva::s54
