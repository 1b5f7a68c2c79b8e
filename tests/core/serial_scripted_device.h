#pragma once
// A device whose answers a test writes byte for byte, to put exact line
// endings, partial lines and hang-ups on the wire.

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
    }
    if (scripted) {
      Send(raw);
    } else {
      SimDevice::OnCommand(command);
    }
    if (command == hangUpAfter) HangUp();
  }

 private:
  std::mutex scriptMutex_;
  std::map<std::string, std::string> scripts_;
  std::string hangUpAfter_;
};

using ScriptedDevice = sim::Simulated<ScriptedBehaviour>;

}  // namespace tolva::testing
