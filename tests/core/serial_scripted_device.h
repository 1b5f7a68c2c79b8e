#pragma once
// A device whose answers a test writes byte for byte, to put exact line
// endings, partial lines, endless streams and hang-ups on the wire.

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "sim/sim_device.h"

namespace tolva::testing {

class ScriptedBehaviour : public sim::SimDevice {
 public:
  using sim::SimDevice::SimDevice;

  // After its echo, command is answered with exactly these bytes.
  void Script(const std::string& command, const std::string& raw) {
    std::lock_guard lock(scriptMutex_);
    scripts_[command] = raw;
  }
  // After command the device sends chunk on every tick of its thread (about
  // every 50 ms) and never ends its answer; a 12-byte chunk is about 2400 bit/s.
  void StreamAfter(const std::string& command, const std::string& chunk) {
    std::lock_guard lock(scriptMutex_);
    streamAfter_ = command;
    streamChunk_ = chunk;
  }
  void StopStream() { streaming_ = false; }
  bool Streaming() const { return streaming_; }
  // The plug is pulled right after command has been answered.
  void HangUpAfter(const std::string& command) {
    std::lock_guard lock(scriptMutex_);
    hangUpAfter_ = command;
  }

 protected:
  void OnCommand(const std::string& command) override {
    std::string raw, hangUpAfter;
    bool scripted = false;
    {
      std::lock_guard lock(scriptMutex_);
      const auto found = scripts_.find(command);
      scripted = found != scripts_.end();
      if (scripted) raw = found->second;
      hangUpAfter = hangUpAfter_;
      if (!streamAfter_.empty() && command == streamAfter_) streaming_ = true;
    }
    if (scripted) {
      Send(raw);
    } else if (streaming_) {
      // The stream is all the answer there is.
    } else {
      SimDevice::OnCommand(command);
    }
    if (command == hangUpAfter) HangUp();
  }

  void OnTick() override {
    if (!streaming_) return;
    std::string chunk;
    {
      std::lock_guard lock(scriptMutex_);
      chunk = streamChunk_;
    }
    Send(chunk);
  }

 private:
  std::mutex scriptMutex_;
  std::map<std::string, std::string> scripts_;
  std::string hangUpAfter_;
  std::string streamAfter_;
  std::string streamChunk_;
  std::atomic<bool> streaming_{false};
};

using ScriptedDevice = sim::Simulated<ScriptedBehaviour>;

}  // namespace tolva::testing
