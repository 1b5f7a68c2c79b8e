#pragma once
// An in-process serial cable. The program opens one end by name like any port;
// a simulated device holds the other end and sees the whole line format the
// program set (a pseudo-terminal carries only 8N1, so devices that care about
// data bits and parity are connected this way).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "core/serial/serial_port.h"

namespace tolva {

class VirtualCable {
 public:
  // Device side.
  int DeviceRead(uint8_t* buffer, int max, int timeoutMs);  // 0 on time-out, -1 once hung up
  void DeviceWrite(const uint8_t* data, int length);
  void DeviceWrite(const std::string& text);
  LineFormat PcFormat() const;      // the format the program's end is configured to
  bool PcOpen() const;              // the program's end is open
  // Pulls the plug: the program's reads and writes fail from now on.
  void HangUp();
  bool HungUp() const;
  // Waits until the program has configured or opened its end (a change of format or open state).
  bool WaitPcChange(int timeoutMs);

  // Program side (used by the virtual back end).
  bool PcAttach(PortError& error);
  void PcDetach();
  void PcConfigure(const LineFormat& format);
  void PcPurge();
  // Both fail at once (CancelledError) while cancel is raised; a read waiting
  // for data ends when WakePc is called after cancel was raised.
  int PcRead(uint8_t* buffer, int max, Deadline deadline, const CancelSignal& cancel, PortError& error);
  int PcWrite(const uint8_t* data, int length, const CancelSignal& cancel, PortError& error);
  void WakePc();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<uint8_t> toDevice_;
  std::deque<uint8_t> toPc_;
  LineFormat pcFormat_;
  bool pcOpen_ = false;
  bool hungUp_ = false;
  unsigned generation_ = 0;  // bumps on every configure/open/close of the program's end
};

// Names of virtual ports look like "virtual:NAME".
class VirtualPortRegistry {
 public:
  static std::shared_ptr<VirtualCable> Create(const std::string& name);  // replaces an old one
  static std::shared_ptr<VirtualCable> Find(const std::string& name);
  static void Remove(const std::string& name);
  static bool IsVirtualName(const std::string& name);
};

}  // namespace tolva
