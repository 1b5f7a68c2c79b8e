#pragma once

namespace tolva::sim {

// Adds the "g14" and "enfora" models to tolva-devsim.
void RegisterG14DevsimModels();

}  // namespace tolva::sim
