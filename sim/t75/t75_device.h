#pragma once
// Simulated T75 and T75B radio modems. They announce their ready banner,
// answer every query in the maker's layout, keep what they are told (refusing
// values they cannot take), record whether "AT$SAVE" came, and leave their
// configuration mode (answering nothing) once the PC has been silent for a
// while, as a real modem closes its window.

#include <atomic>
#include <memory>
#include <string>

#include "sim/sim_device.h"

namespace tolva::sim {

enum class T75Model { T75, T75B };

class T75Behaviour : public SimDevice {
 public:
  T75Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, T75Model model);

  static std::string BannerOf(T75Model model);

  // Silence (ms) after which the modem leaves its configuration mode; the
  // time counts from the last command heard.
  void SetConfigWindowMs(int ms) { configWindowMs_ = ms; }
  bool InConfigMode() const { return inConfig_.load(); }
  // Switches the modem off and on: configuration mode again, banner announced.
  void Restart();
  bool Saved() const { return saved_.load(); }
  void ClearSaved() { saved_ = false; }

 protected:
  void OnCommand(const std::string& command) override;
  void OnTick() override;

 private:
  void Query(const std::string& name);
  void Set(const std::string& name, const std::string& value);

  std::atomic<int> configWindowMs_{5000};
  std::atomic<bool> inConfig_{true};
  std::atomic<bool> heard_{false};
  std::atomic<bool> saved_{false};
  std::atomic<long long> lastHeardMs_{0};
};

// A simulated modem: SimT75 modem(line, T75Model::T75B).
using SimT75 = Simulated<T75Behaviour>;

}  // namespace tolva::sim
