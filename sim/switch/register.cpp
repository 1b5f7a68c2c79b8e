/*
 * Registers the "s54" model with tolva-devsim, whose factory wraps the given line in a SimSwitch
 * that devsim then starts and switches on.
 */
#include "sim/switch/register.h"

#include "sim/switch/switch_device.h"

namespace tolva::sim {

void RegisterSwitchDevsimModels() {
  RegisterDevsimModel({"s54", "S52/S54 serial switch: four ports set with checksummed frames at 115200 8N1",
                       [](std::unique_ptr<DeviceLine> line) -> std::unique_ptr<SimDevice> {
                         return std::make_unique<SimSwitch>(std::move(line));
                       }});
}

}  // namespace tolva::sim
