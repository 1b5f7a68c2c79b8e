#pragma once
// A simulated Vzljot ASSV030 adapter running its core software. It announces
// "TOLVA-VZLET_ASSV030 READY", answers every query in the adapter's layout,
// keeps what it is told (refusing values it cannot take), clears its GPRS
// login and password on "AT$PPPCLR" and records whether "AT$SAVE" came.

#include <atomic>
#include <memory>
#include <string>

#include "sim/sim_device.h"

namespace tolva::sim {

inline constexpr const char* kAssv030CoreBanner = "\r\nTOLVA-VZLET_ASSV030 READY\r\n";

class Assv030CoreBehaviour : public SimDevice {
 public:
  Assv030CoreBehaviour(Passkey key, std::unique_ptr<DeviceLine> line);

  bool Saved() const { return saved_.load(); }
  void ClearSaved() { saved_ = false; }

 protected:
  void OnCommand(const std::string& command) override;

 private:
  void Query(const std::string& name);
  void Set(const std::string& name, const std::string& value);

  std::atomic<bool> saved_{false};
};

// A simulated adapter: SimAssv030Core adapter(line).
using SimAssv030Core = Simulated<Assv030CoreBehaviour>;

void RegisterAssv030CoreDevsimModel();

}  // namespace tolva::sim
