/*
 * Holds the process's simulator models in one function-local static list; registering a name
 * already listed replaces that entry in place, keeping its position.
 */
#include "sim/sim_device.h"

namespace tolva::sim {

namespace {

std::vector<DevsimModel>& Models() {
  static std::vector<DevsimModel> models;
  return models;
}

}  // namespace

void RegisterDevsimModel(DevsimModel model) {
  auto& models = Models();
  for (auto& existing : models) {
    if (existing.name == model.name) {
      existing = std::move(model);
      return;
    }
  }
  models.push_back(std::move(model));
}

const std::vector<DevsimModel>& DevsimModels() { return Models(); }

}  // namespace tolva::sim
