#pragma once
// A simulated G27X dual-SIM modem, with one or two SIM cards. It answers
// every query and setting of its command set in the maker's layout, keeps
// what it is told, shows a set GPRS password as "DISABLED"-or-clear below
// firmware 7.2.6.6435 and as asterisks from it on, and leaves its
// configuration mode (answering nothing) once the PC has been silent for a
// while, as a real modem closes its window.

#include <atomic>
#include <memory>
#include <string>

#include "sim/sim_device.h"

namespace tolva::sim {

struct G27XFirmware {
  static constexpr const char* kMasking = "7.2.6.6435";  // from here on passwords show as asterisks
  static constexpr const char* kOlder = "7.2.6.6434";
  static constexpr const char* kNewer = "7.2.7.7001";
};

class G27XBehaviour : public SimDevice {
 public:
  G27XBehaviour(Passkey key, std::unique_ptr<DeviceLine> line, int simCount, const std::string& version);

  static constexpr const char* kBanner = "TOLVA-G27X READY";

  // Silence (ms) after which the modem leaves its configuration mode, counted
  // from the last command heard.
  void SetConfigWindowMs(int ms) { configWindowMs_ = ms; }
  bool InConfigMode() const { return inConfig_.load(); }
  // Switches the modem off and on: configuration mode again, banner announced.
  void Restart();
  int SimCount() const { return simCount_; }

  // Whether this modem understands the key ("SIM2APN", "PORT1", ...).
  bool Understands(const std::string& key) const;

 protected:
  void OnCommand(const std::string& command) override;
  void OnTick() override;

 private:
  void Query(const std::string& key);
  void Set(const std::string& key, const std::string& value);
  void FillDefaults();

  const int simCount_;
  const bool masksPasswords_;
  std::atomic<int> configWindowMs_{5000};
  std::atomic<bool> inConfig_{true};
  std::atomic<bool> heard_{false};
  std::atomic<long long> lastHeardMs_{0};
};

// A simulated modem: SimG27X modem(line, 2, "7.2.7.7001").
using SimG27X = Simulated<G27XBehaviour>;

}  // namespace tolva::sim
