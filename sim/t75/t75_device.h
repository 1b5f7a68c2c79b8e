#pragma once
// Simulated T75 and T75B radio modems. They announce their ready banner,
// answer every query in the maker's layout, keep what they are told (refusing
// values they cannot take), record whether "AT$SAVE" came, and leave their
// configuration mode (answering nothing) once the PC has been silent for a
// while, as a real modem closes its window.

#include <atomic>
#include <memory>
#include <string>

#include "sim/config_mode_modem.h"

namespace tolva::sim {

enum class T75Model { T75, T75B };

class T75Behaviour : public ConfigModeModem {
 public:
  T75Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, T75Model model);

  static std::string BannerOf(T75Model model);

  bool Saved() const { return saved_.load(); }
  void ClearSaved() { saved_ = false; }

 protected:
  void OnCommand(const std::string& command) override;

 private:
  void Query(const std::string& name);
  void Set(const std::string& name, const std::string& value);

  std::atomic<bool> saved_{false};
};

// A simulated modem: SimT75 modem(line, T75Model::T75B).
using SimT75 = Simulated<T75Behaviour>;

}  // namespace tolva::sim
