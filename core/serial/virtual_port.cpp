/*
 * An in-process serial cable: two byte queues, one for each direction, share one mutex and one
 * condition variable. Every change (bytes written, hang-up, attach, detach, configure, wake)
 * notifies that condition variable, and each waiter rechecks its own predicate. The device side
 * reads with a millisecond time-out; the program side reads against a deadline and a cancel
 * signal. A static registry maps names to cables. OpenVirtualPort finds a cable, attaches the
 * program end (one at a time) and wraps it in VirtualBackend, whose destructor detaches it again.
 */
#include "core/serial/virtual_port.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "core/serial/clock.h"
#include "core/serial/virtual_backend.h"

namespace tolva {

namespace {

constexpr const char* kVirtualPrefix = "virtual:";

PortError HungUpError() { return {EIO, "The device on the virtual port was unplugged"}; }

// Moves up to max bytes from the front of queue into buffer.
int TakeFront(std::deque<uint8_t>& queue, uint8_t* buffer, int max) {
  // Takes the smaller of max and what is queued, so an empty queue gives 0, which is what a read
  // that timed out returns. Example: 5 bytes queued and max 3 copies 3 and leaves 2.
  const int count = std::min<int>(max, static_cast<int>(queue.size()));
  std::copy_n(queue.begin(), count, buffer);
  queue.erase(queue.begin(), queue.begin() + count);
  return count;
}

}  // namespace

int VirtualCable::DeviceRead(uint8_t* buffer, int max, int timeoutMs) {
  std::unique_lock lock(mutex_);
  ClockWaitFor(changed_, lock, timeoutMs, [&] { return hungUp_ || !toDevice_.empty(); });
  // Hang-up is checked before data, but HangUp has already cleared both queues, so nothing is left
  // to take once it is raised.
  if (hungUp_) return -1;
  return TakeFront(toDevice_, buffer, max);
}

void VirtualCable::DeviceWrite(const uint8_t* data, int length) {
  {
    std::lock_guard lock(mutex_);
    // After a hang-up the device's writes are dropped without an error.
    if (hungUp_) return;
    toPc_.insert(toPc_.end(), data, data + length);
  }
  ClockNotify(changed_);
}

void VirtualCable::DeviceWrite(const std::string& text) {
  DeviceWrite(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

LineFormat VirtualCable::PcFormat() const {
  std::lock_guard lock(mutex_);
  return pcFormat_;
}

bool VirtualCable::PcOpen() const {
  std::lock_guard lock(mutex_);
  return pcOpen_;
}

void VirtualCable::HangUp() {
  {
    std::lock_guard lock(mutex_);
    hungUp_ = true;
    toDevice_.clear();
    toPc_.clear();
  }
  ClockNotify(changed_);
}

bool VirtualCable::HungUp() const {
  std::lock_guard lock(mutex_);
  return hungUp_;
}

bool VirtualCable::WaitPcChange(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // A counter is compared, not pcOpen_ or the format, so a change that sets the same value again
  // still ends the wait.
  const unsigned start = generation_;
  return ClockWaitFor(changed_, lock, timeoutMs, [&] { return generation_ != start; });
}

bool VirtualCable::PcAttach(PortError& error) {
  {
    std::lock_guard lock(mutex_);
    if (hungUp_) {
      error = {ENODEV, "The device on the virtual port was unplugged"};
      return false;
    }
    // Only one program end at a time; a second open gets EBUSY until PcDetach.
    if (pcOpen_) {
      error = {EBUSY, "The virtual port is already in use"};
      return false;
    }
    pcOpen_ = true;
    ++generation_;
  }
  ClockNotify(changed_);
  return true;
}

void VirtualCable::PcDetach() {
  {
    std::lock_guard lock(mutex_);
    // Does not look at hungUp_: a backend destroyed after a hang-up still clears its open state
    // and bumps the generation.
    pcOpen_ = false;
    ++generation_;
  }
  ClockNotify(changed_);
}

void VirtualCable::PcConfigure(const LineFormat& format) {
  {
    std::lock_guard lock(mutex_);
    pcFormat_ = format;
    ++generation_;
  }
  ClockNotify(changed_);
}

void VirtualCable::PcPurge() {
  std::lock_guard lock(mutex_);
  // Only what waits for the program is discarded: bytes already sent are on the wire.
  toPc_.clear();
}

int VirtualCable::PcRead(uint8_t* buffer, int max, Deadline deadline, const CancelSignal& cancel,
                         PortError& error) {
  std::unique_lock lock(mutex_);
  ClockWaitUntil(changed_, lock, deadline, [&] { return hungUp_ || !toPc_.empty() || cancel.Raised(); });
  // Cancel wins over hang-up. When neither is raised and the deadline passed with no data,
  // TakeFront returns 0.
  if (cancel.Raised()) {
    error = CancelledError();
    return -1;
  }
  if (hungUp_) {
    error = HungUpError();
    return -1;
  }
  return TakeFront(toPc_, buffer, max);
}

int VirtualCable::PcWrite(const uint8_t* data, int length, const CancelSignal& cancel, PortError& error) {
  {
    std::lock_guard lock(mutex_);
    if (cancel.Raised()) {
      error = CancelledError();
      return -1;
    }
    if (hungUp_) {
      error = HungUpError();
      return -1;
    }
    // The whole length is queued at once with no bound, so the write never blocks and always
    // reports length.
    toDevice_.insert(toDevice_.end(), data, data + length);
  }
  ClockNotify(changed_);
  return length;
}

void VirtualCable::WakePc() {
  // Taking the lock orders the wake-up after a waiter's check of the signal.
  { std::lock_guard lock(mutex_); }
  ClockNotify(changed_);
}

namespace {

std::mutex registryMutex;
std::map<std::string, std::shared_ptr<VirtualCable>>& Cables() {
  static std::map<std::string, std::shared_ptr<VirtualCable>> cables;
  return cables;
}

}  // namespace

std::shared_ptr<VirtualCable> VirtualPortRegistry::Create(const std::string& name) {
  auto cable = std::make_shared<VirtualCable>();
  std::lock_guard lock(registryMutex);
  // operator[] replaces a cable of the same name; anyone still holding the old shared_ptr keeps
  // using the old cable.
  Cables()[name] = cable;
  return cable;
}

std::shared_ptr<VirtualCable> VirtualPortRegistry::Find(const std::string& name) {
  std::lock_guard lock(registryMutex);
  const auto found = Cables().find(name);
  return found == Cables().end() ? nullptr : found->second;
}

void VirtualPortRegistry::Remove(const std::string& name) {
  std::lock_guard lock(registryMutex);
  Cables().erase(name);
}

// rfind at position 0 only tests that the name starts with the prefix.
bool VirtualPortRegistry::IsVirtualName(const std::string& name) { return name.rfind(kVirtualPrefix, 0) == 0; }

// The program's end of a cable.
class VirtualBackend : public PortBackend {
 public:
  VirtualBackend(std::shared_ptr<VirtualCable> cable, std::shared_ptr<CancelSignal> cancel)
      : cable_(std::move(cable)), cancel_(std::move(cancel)) {
    // The waker holds a raw pointer. This works because the destructor removes the waker before
    // cable_ is released.
    VirtualCable* wire = cable_.get();
    waker_ = cancel_->AddWaker([wire] { wire->WakePc(); });
  }
  ~VirtualBackend() override {
    cancel_->RemoveWaker(waker_);
    // The generation bump here wakes a device waiting in WaitPcChange for the close.
    cable_->PcDetach();
  }

  bool Configure(const LineFormat& format, PortError&) override {
    cable_->PcConfigure(format);
    return true;
  }
  bool Purge(PortError&) override {
    cable_->PcPurge();
    return true;
  }
  // The deadline is not used: PcWrite never waits.
  int Write(const uint8_t* data, int length, Deadline, PortError& error) override {
    return cable_->PcWrite(data, length, *cancel_, error);
  }
  int Read(uint8_t* buffer, int max, Deadline deadline, PortError& error) override {
    return cable_->PcRead(buffer, max, deadline, *cancel_, error);
  }

 private:
  std::shared_ptr<VirtualCable> cable_;
  std::shared_ptr<CancelSignal> cancel_;
  int waker_ = 0;
};

std::unique_ptr<PortBackend> OpenVirtualPort(const std::string& name, std::shared_ptr<CancelSignal> cancel,
                                             PortError& error) {
  auto cable = VirtualPortRegistry::Find(name);
  if (!cable) {
    error = {ENOENT, "No virtual port named " + name};
    return nullptr;
  }
  // Attach comes first, so a failed attach leaves no backend whose destructor would detach someone
  // else's end.
  if (!cable->PcAttach(error)) return nullptr;
  return std::make_unique<VirtualBackend>(std::move(cable), std::move(cancel));
}

}  // namespace tolva
