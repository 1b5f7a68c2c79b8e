#include "sim/g27x/register.h"

#include "sim/g27x/g27x_device.h"

namespace tolva::sim {

namespace {
void Add(const char* name, const char* description, int sims, const char* version) {
  RegisterDevsimModel({name, description, [sims, version](std::unique_ptr<DeviceLine> line) {
                         auto device = std::make_unique<SimG27X>(std::move(line), sims, version);
                         // Its banner comes again on SIGUSR1, but the configuration window
                         // would not reopen with it, so here the window stays open.
                         device->SetConfigWindowMs(24 * 3600 * 1000);
                         return std::unique_ptr<SimDevice>(std::move(device));
                       }});
}
}  // namespace

void RegisterG27XDevsimModels() {
  Add("g27x", "TOLVA G27X dual-SIM modem, two SIM cards, firmware 7.2.7.7001 (passwords shown as asterisks)", 2,
      G27XFirmware::kNewer);
  Add("g27x-1sim", "TOLVA G27X modem with one SIM card, firmware 7.2.7.7001", 1, G27XFirmware::kNewer);
  Add("g27x-old", "TOLVA G27X dual-SIM modem, firmware 7.2.6.6434 (passwords shown in clear)", 2,
      G27XFirmware::kOlder);
}

}  // namespace tolva::sim
