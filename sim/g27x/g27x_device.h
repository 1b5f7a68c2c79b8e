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

#include "sim/config_mode_modem.h"

namespace tolva::sim {

struct G27XFirmware {
  static constexpr const char* kMasking = "7.2.6.6435";  // from here on passwords show as asterisks
  static constexpr const char* kOlder = "7.2.6.6434";
  static constexpr const char* kNewer = "7.2.7.7001";
};

class G27XBehaviour : public ConfigModeModem {
 public:
  G27XBehaviour(Passkey key, std::unique_ptr<DeviceLine> line, int simCount, const std::string& version);

  static constexpr const char* kBanner = "TOLVA-G27X READY";

  int SimCount() const { return simCount_; }

  // Whether this modem understands the key ("SIM2APN", "PORT1", ...).
  bool Understands(const std::string& key) const;

 protected:
  void OnCommand(const std::string& command) override;

 private:
  void Query(const std::string& key);
  void Set(const std::string& key, const std::string& value);
  void FillDefaults();

  const int simCount_;
  const bool masksPasswords_;
};

// A simulated modem: SimG27X modem(line, 2, "7.2.7.7001").
using SimG27X = Simulated<G27XBehaviour>;

}  // namespace tolva::sim
