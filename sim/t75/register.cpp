#include "sim/t75/register.h"

#include "sim/t75/t75_device.h"

namespace tolva::sim {

namespace {
void Add(const char* name, const char* description, T75Model model) {
  RegisterDevsimModel({name, description, [model](std::unique_ptr<DeviceLine> line) {
                         auto device = std::make_unique<SimT75>(std::move(line), model);
                         // Its banner comes again on SIGUSR1, but the configuration window
                         // would not reopen with it, so here the window stays open.
                         device->SetConfigWindowMs(24 * 3600 * 1000);
                         return std::unique_ptr<SimDevice>(std::move(device));
                       }});
}
}  // namespace

void RegisterT75DevsimModels() {
  Add("t75", "TOLVA T75 radio modem (banner TOLVA-T75), firmware 1.07", T75Model::T75);
  Add("t75b", "TOLVA T75B radio modem (banner TOLVA-T75B), firmware 2.03", T75Model::T75B);
}

}  // namespace tolva::sim
