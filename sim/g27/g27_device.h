#pragma once
// Simulated G27, G27Nano (long and short banner) and H48 modems. Which
// commands a modem understands follows its model and firmware version; it
// answers in the maker's layout, keeps what it is told, records whether
// "AT$SAVE" came, and leaves its configuration mode (answering nothing) once
// the PC has been silent for a while, as a real modem closes its window.

#include <atomic>
#include <memory>
#include <string>

#include "sim/config_mode_modem.h"

namespace tolva::sim {

enum class G27Model { G27, G27Nano, G27NanoShort, H48 };

struct G27Firmware {
  // The thresholds the program compares with.
  static constexpr const char* kG27 = "5.3.4724.26034";
  static constexpr const char* kG27Nano = "1.5.552.2922";
  static constexpr const char* kG27NanoShort = "1.2.232.1221";
};

class G27Behaviour : public ConfigModeModem {
 public:
  G27Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, G27Model model, const std::string& version);

  static std::string BannerOf(G27Model model);

  bool Saved() const { return saved_.load(); }
  void ClearSaved() { saved_ = false; }

  // Whether this modem understands the command name ("DEVMODE", "PORT2", ...).
  bool Understands(const std::string& name) const;

 protected:
  void OnCommand(const std::string& command) override;

 private:
  enum class Firmware { Older, Threshold, Newer };
  void Query(const std::string& name);
  void Set(const std::string& name, const std::string& value);
  void FillDefaults();

  const G27Model model_;
  Firmware firmware_;
  std::atomic<bool> saved_{false};
};

// A simulated modem: SimG27 modem(line, G27Model::G27, "5.3.4724.30000").
using SimG27 = Simulated<G27Behaviour>;

}  // namespace tolva::sim
