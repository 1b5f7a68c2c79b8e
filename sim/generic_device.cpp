/*
 * Sets the banner and four values that the inherited SimDevice command handling answers, and
 * registers the factory with tolva-devsim.
 */
#include "sim/generic_device.h"

namespace tolva::sim {

GenericBehaviour::GenericBehaviour(Passkey key, std::unique_ptr<DeviceLine> line) : SimDevice(key, std::move(line)) {
  SetBanner(kGenericBanner);
  // AT$NAME=value also adds new names, which later queries then find.
  SetValue("VERSION", "1.0.0.0");
  SetValue("IMEI", "356000000000001");
  SetValue("APN", "internet");
  SetValue("SERVER", "10.0.0.1");
}

void RegisterGenericDevsimModel() {
  RegisterDevsimModel({"generic", "a maker's device answering AT$NAME? from a few stored values",
                       [](std::unique_ptr<DeviceLine> line) -> std::unique_ptr<SimDevice> {
                         return std::make_unique<GenericDevice>(std::move(line));
                       }});
}

}  // namespace tolva::sim
