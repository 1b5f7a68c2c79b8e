/*
 * Simulates the S52/S54 switch's binary protocol. OnBytes gathers raw bytes into input_, drops
 * bytes that cannot start a request, cuts off each whole request and has Answer build the reply
 * under mutex_. The test's SwitchFaults may then silence, break or replace that reply. Read
 * answers are laid out by ReadAnswer, and writes change ports_ record by record through
 * ApplyRecord. OnTick throws away input left incomplete for too long, and Hears makes the device
 * deaf to any line format other than 115200 8N1 when the line reports one.
 */
#include "sim/switch/switch_device.h"

#include <algorithm>

#include "core/serial/clock.h"
#include "core/settings/port_codes.h"
#include "devices/switch/switch_frame.h"

namespace tolva::sim {

namespace {

using namespace tolva::s54;

constexpr LineFormat kSwitchFormat{115200, 8, 'N', 1};
// Input left incomplete this long is line noise, not the start of a request.
constexpr auto kStaleInput = std::chrono::milliseconds(300);

// Grows the body by the two checksum bytes and passes AppendCrc the full length, checksum room
// included, so a 3-byte body comes back as 5 bytes.
std::vector<uint8_t> WithCrc(std::vector<uint8_t> body) {
  body.resize(body.size() + 2);
  AppendCrc(body.data(), static_cast<int>(body.size()));
  return body;
}

// A record is port, speed code, data bits, stop bits, parity. Here only the last four are checked:
// the speed code must be below kSwitchSpeedCount, bits and stop bits must map to an index, and
// parity must be N, O or E. ApplyRecord checks the port byte itself.
bool ValidSettings(const uint8_t* record) {
  return record[1] < kSwitchSpeedCount && BitsToIndex(record[2]) >= 0 && StopToIndex(record[3]) >= 0 &&
         (record[4] == 'N' || record[4] == 'O' || record[4] == 'E');
}

}  // namespace

// The four ports start in four different formats, and the banner is set empty, as for a device
// without one.
SwitchBehaviour::SwitchBehaviour(Passkey key, std::unique_ptr<DeviceLine> line) : SimDevice(key, std::move(line)) {
  ports_[0] = {7, 8, 1, 'N'};    // 9600 8N1
  ports_[1] = {4, 8, 1, 'E'};    // 2400 8E1
  ports_[2] = {12, 8, 1, 'N'};   // 57600 8N1
  ports_[3] = {9, 7, 2, 'O'};    // 19200 7O2
  SetBanner("");
}

std::array<SwitchPort, 4> SwitchBehaviour::Ports() const {
  std::lock_guard lock(mutex_);
  return ports_;
}

// Port numbers outside 1..kPortCount are ignored without any sign.
void SwitchBehaviour::SetPort(int port, const SwitchPort& settings) {
  std::lock_guard lock(mutex_);
  if (port >= 1 && port <= kPortCount) ports_[port - 1] = settings;
}

void SwitchBehaviour::SetSwitchFaults(const SwitchFaults& faults) {
  std::lock_guard lock(mutex_);
  switchFaults_ = faults;
}

std::vector<std::vector<uint8_t>> SwitchBehaviour::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// A program sending, say, 9600 8N1 over a virtual cable is not heard; only an exact match with the
// switch's fixed format, or a line reporting none, lets bytes through.
bool SwitchBehaviour::Hears() const {
  const auto format = PcFormat();
  return !format || *format == kSwitchFormat;  // a pseudo-terminal carries no format
}

// Runs on the device thread about every 50 ms. A partial request untouched for over 300 ms is
// cleared, so a later request is not glued onto leftover noise.
void SwitchBehaviour::OnTick() {
  if (!input_.empty() && TheClock().Now() - lastByteAt_ > kStaleInput) input_.clear();
}

// Precondition: input_ is non-empty and starts with a command byte. A read has a fixed length. A
// write is tried with 1 to kPortCount records, each length being the records plus the command byte
// and two checksum bytes, and the shortest length whose checksum matches wins.
int SwitchBehaviour::CompleteRequestLength() const {
  const int size = static_cast<int>(input_.size());
  if (input_[0] == kReadCommand) return size >= kReadRequestLength ? kReadRequestLength : 0;
  // A write carries 1..4 records; its length shows only through the checksum.
  for (int records = 1; records <= kPortCount; ++records) {
    const int length = kPortRecordLength * records + 3;
    if (length <= size && CrcMatches(input_.data(), length)) return length;
  }
  return 0;
}

// Requests may arrive split over several calls or several to a call; the loop answers each whole
// one and keeps any remainder.
void SwitchBehaviour::OnBytes(const uint8_t* data, int length) {
  lastByteAt_ = TheClock().Now();
  input_.insert(input_.end(), data, data + length);
  while (!input_.empty()) {
    if (input_[0] != kReadCommand && input_[0] != kWriteCommand) {
      input_.erase(input_.begin());
      continue;
    }
    const int requestLength = CompleteRequestLength();
    if (requestLength == 0) {
      // An unmatched input already as long as the longest possible write can never complete, so it
      // is dropped instead of waiting for more bytes.
      if (input_.size() >= static_cast<size_t>(kPortRecordLength * kPortCount + 3)) input_.clear();
      return;
    }
    std::vector<uint8_t> request(input_.begin(), input_.begin() + requestLength);
    input_.erase(input_.begin(), input_.begin() + requestLength);
    // Only a read can get here with a bad checksum, since a write's length was found by its
    // checksum. A broken read is skipped and parsing goes on after it.
    if (!CrcMatches(request.data(), requestLength)) continue;  // a switch ignores a broken request
    // Answer returns an empty vector for the Silent fault, and then nothing is sent.
    const std::vector<uint8_t> answer = Answer(request);
    if (!answer.empty()) Send(answer.data(), static_cast<int>(answer.size()));
  }
}

// Records the request and builds the reply under one lock, so ports_, requests_ and the fault copy
// stay consistent with each other. The framing faults are applied after the lock is released.
std::vector<uint8_t> SwitchBehaviour::Answer(const std::vector<uint8_t>& request) {
  std::vector<uint8_t> answer;
  SwitchFaults faults;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    faults = switchFaults_;
    answer = request[0] == kReadCommand ? AnswerRead(faults) : AnswerWrite(request, faults);
  }
  switch (faults.answer) {
    case SwitchFaults::Answer::Silent:
      return {};
    case SwitchFaults::Answer::BadChecksum:
      // Flips bits of the last checksum byte so the frame fails its check while its content stays
      // right.
      answer.back() ^= 0x5A;
      break;
    case SwitchFaults::Answer::Garbage:
      answer = {'?', 0x13, 0x00, 'x', 0xFF, 'q', 0x42};
      break;
    default:
      break;
  }
  return answer;
}

// Layout: the command byte, then for each port 1..4 its number, speed code, data bits, stop bits
// and parity, then the checksum.
std::vector<uint8_t> SwitchBehaviour::ReadAnswer(const std::array<SwitchPort, 4>& ports, uint8_t command) {
  std::vector<uint8_t> body{command};
  for (int port = 1; port <= kPortCount; ++port) {
    const SwitchPort& p = ports[port - 1];
    body.insert(body.end(), {static_cast<uint8_t>(port), static_cast<uint8_t>(p.speedCode),
                             static_cast<uint8_t>(p.dataBits), static_cast<uint8_t>(p.stopBits),
                             static_cast<uint8_t>(p.parity)});
  }
  return WithCrc(body);
}

// Builds the normal answer, strips its checksum, applies corruption and shortening, then
// recomputes the checksum, so these faults arrive with valid checksums. corruptField is clamped
// into 0..4, so the byte hit always lies inside the chosen port's record.
std::vector<uint8_t> SwitchBehaviour::AnswerRead(const SwitchFaults& faults) const {
  const uint8_t command = faults.commandByte >= 0 ? static_cast<uint8_t>(faults.commandByte) : kReadCommand;
  std::vector<uint8_t> answer = ReadAnswer(ports_, command);
  answer.resize(answer.size() - 2);
  if (faults.corruptPort >= 1 && faults.corruptPort <= kPortCount)
    answer[RecordOffset(faults.corruptPort) + std::clamp(faults.corruptField, 0, 4)] = faults.corruptValue;
  // Short keeps only the command byte and port 1's record.
  if (faults.answer == SwitchFaults::Answer::Short) answer.resize(1 + kPortRecordLength);
  return WithCrc(answer);
}

// Returns the status byte for one record. A wrong port or invalid settings leave ports_ unchanged.
uint8_t SwitchBehaviour::ApplyRecord(const uint8_t* record) {
  const int port = record[0];
  if (port < 1 || port > kPortCount) return kStatusWrongPort;
  if (!ValidSettings(record)) return kStatusWrongSettings;
  ports_[port - 1] = {record[1], record[2], record[3], static_cast<char>(record[4])};
  return kStatusReconfigured;
}

// The record count is the request size minus command byte and checksum, divided by the record
// length. Records are applied even when writeStatuses or writeBody replace what is reported, so
// the stored ports follow the request whatever the answer says.
std::vector<uint8_t> SwitchBehaviour::AnswerWrite(const std::vector<uint8_t>& request, const SwitchFaults& faults) {
  std::vector<uint8_t> body{faults.commandByte >= 0 ? static_cast<uint8_t>(faults.commandByte) : kWriteCommand};
  const int records = (static_cast<int>(request.size()) - 3) / kPortRecordLength;
  for (int i = 0; i < records; ++i) {
    const uint8_t* record = &request[1 + kPortRecordLength * i];
    const uint8_t status = ApplyRecord(record);
    body.push_back(record[0]);
    // writeStatuses replaces only as many leading statuses as it holds; later pairs keep their
    // real status.
    body.push_back(i < static_cast<int>(faults.writeStatuses.size()) ? faults.writeStatuses[i] : status);
  }
  // writeBody replaces the whole body, command byte included, and Short then still cuts it to its
  // first byte.
  if (faults.writeBody) body = *faults.writeBody;
  if (faults.answer == SwitchFaults::Answer::Short) body.resize(1);
  return WithCrc(body);
}

}  // namespace tolva::sim
