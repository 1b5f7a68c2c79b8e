#pragma once

namespace tolva::sim {

// Adds the "t75" and "t75b" models to tolva-devsim.
void RegisterT75DevsimModels();

}  // namespace tolva::sim
