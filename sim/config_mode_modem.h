#pragma once
// A simulated modem with a configuration mode: switched on it is in that
// mode and announces its banner; once the PC has been silent for a while it
// leaves the mode and answers nothing, as a real modem closes its window.

#include <atomic>
#include <memory>
#include <string>

#include "sim/sim_device.h"

namespace tolva::sim {

class ConfigModeModem : public SimDevice {
 public:
  ConfigModeModem(Passkey key, std::unique_ptr<DeviceLine> line) : SimDevice(key, std::move(line)) {}

  // Silence (ms) after which the modem leaves its configuration mode, counted
  // from the last command heard.
  void SetConfigWindowMs(int ms) { configWindowMs_ = ms; }
  bool InConfigMode() const { return inConfig_.load(); }
  // Switches the modem off and on: configuration mode again, banner announced.
  void Restart();

 protected:
  // A command arrived: false when the modem is out of its configuration mode
  // and does not listen; otherwise it counts as heard.
  bool Hear();
  void OnTick() override;

 private:
  std::atomic<int> configWindowMs_{5000};
  std::atomic<bool> inConfig_{true};
  std::atomic<bool> heard_{false};
  std::atomic<long long> lastHeardMs_{0};
};

}  // namespace tolva::sim
