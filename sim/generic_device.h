#pragma once
// A plain device of the maker: it announces "TOLVA-G27 READY" and answers
// "AT", "AT$NAME?" and "AT$NAME=value" from a few stored values. tolva-devsim
// offers it as "generic", so the simulator is usable before any family's own.

#include <memory>

#include "sim/sim_device.h"

namespace tolva::sim {

inline constexpr const char* kGenericBanner = "TOLVA-G27 READY";

class GenericBehaviour : public SimDevice {
 public:
  GenericBehaviour(Passkey key, std::unique_ptr<DeviceLine> line);
};
using GenericDevice = Simulated<GenericBehaviour>;

void RegisterGenericDevsimModel();

}  // namespace tolva::sim
