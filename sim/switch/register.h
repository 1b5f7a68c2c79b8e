#pragma once

namespace tolva::sim {

// Adds the "s54" model to tolva-devsim.
void RegisterSwitchDevsimModels();

}  // namespace tolva::sim
