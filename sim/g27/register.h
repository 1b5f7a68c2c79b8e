#pragma once

namespace tolva::sim {

// Adds the "g27", "g27nano", "g27n" and "h48" models to tolva-devsim.
void RegisterG27DevsimModels();

}  // namespace tolva::sim
