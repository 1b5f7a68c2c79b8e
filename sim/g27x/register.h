#pragma once

namespace tolva::sim {

// Adds the "g27x" (two SIMs), "g27x-1sim" and "g27x-old" (older firmware) models to tolva-devsim.
void RegisterG27XDevsimModels();

}  // namespace tolva::sim
