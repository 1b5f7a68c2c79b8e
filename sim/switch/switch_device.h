#pragma once
// A simulated S52/S54 switch: four serial ports of its own, read and set with
// checksummed binary frames heard only at 115200 8N1. Tests name the faults
// its answers should carry.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/serial/clock.h"
#include "sim/sim_device.h"

namespace tolva::sim {

struct SwitchPort {
  int speedCode = 7;  // index of the switch speed table (7 = 9600)
  int dataBits = 8;
  int stopBits = 1;
  char parity = 'N';
  bool operator==(const SwitchPort&) const = default;
};

struct SwitchFaults {
  enum class Answer {
    Normal,
    Silent,       // answers nothing
    BadChecksum,  // the right answer with a broken checksum
    Short,        // read: command byte and port 1 only; write: command byte only (checksums valid)
    Garbage       // bytes that are no frame at all
  };
  Answer answer = Answer::Normal;
  // Read answers: replace one byte of one port's record (field 0 port byte,
  // 1 speed code, 2 data bits, 3 stop bits, 4 parity).
  int corruptPort = 0;  // 0: none
  int corruptField = 0;
  uint8_t corruptValue = 0;
  // Command byte of the answer instead of the request's own (-1: the request's).
  int commandByte = -1;
  // Write answers: these status bytes for the pairs instead of the real ones.
  std::vector<uint8_t> writeStatuses;
  // Write answers: exactly these bytes before the checksum.
  std::optional<std::vector<uint8_t>> writeBody;
};

class SwitchBehaviour : public SimDevice {
 public:
  SwitchBehaviour(Passkey key, std::unique_ptr<DeviceLine> line);

  std::array<SwitchPort, 4> Ports() const;
  void SetPort(int port, const SwitchPort& settings);  // port 1..4
  void SetSwitchFaults(const SwitchFaults& faults);

  // Every complete request heard, checksum included, in order.
  std::vector<std::vector<uint8_t>> Requests() const;

  // Bytes of the answers the device builds (for tests of the frames themselves).
  static std::vector<uint8_t> ReadAnswer(const std::array<SwitchPort, 4>& ports, uint8_t command = 0xA4);

 protected:
  void OnBytes(const uint8_t* data, int length) override;
  bool Hears() const override;
  void OnTick() override;

 private:
  // A whole request at the front of the input; its length, or 0 while incomplete.
  int CompleteRequestLength() const;
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& request);
  std::vector<uint8_t> AnswerRead(const SwitchFaults& faults) const;
  std::vector<uint8_t> AnswerWrite(const std::vector<uint8_t>& request, const SwitchFaults& faults);
  uint8_t ApplyRecord(const uint8_t* record);

  std::array<SwitchPort, 4> ports_;
  SwitchFaults switchFaults_;
  std::vector<std::vector<uint8_t>> requests_;
  std::vector<uint8_t> input_;  // device thread only
  ClockTime lastByteAt_;
};

using SimSwitch = Simulated<SwitchBehaviour>;

}  // namespace tolva::sim
