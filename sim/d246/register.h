#pragma once
// tolva-devsim models of the D246 console family.

namespace tolva::sim {

// "d246": a console with two drivers, three abonents (one with a Cyrillic name) and a log.
void RegisterD246DevsimModels();

}  // namespace tolva::sim
