/*
 * Registers four G27-family models with tolva-devsim, each a SimG27 built from a fixed model and
 * version, with its configuration window widened to a day.
 */
#include "sim/g27/register.h"

#include "sim/g27/g27_device.h"

namespace tolva::sim {

namespace {
void Add(const char* name, const char* description, G27Model model, const char* version) {
  // The captured version points at a string literal, which outlives every factory call.
  RegisterDevsimModel({name, description, [model, version](std::unique_ptr<DeviceLine> line) {
                         auto device = std::make_unique<SimG27>(std::move(line), model, version);
                         // Its banner comes again on SIGUSR1, but the configuration window
                         // would not reopen with it, so here the window stays open.
                         device->SetConfigWindowMs(24 * 3600 * 1000);
                         return std::unique_ptr<SimDevice>(std::move(device));
                       }});
}
}  // namespace

void RegisterG27DevsimModels() {
  // Against the thresholds, g27 and g27nano come out Newer, g27n sits exactly at its threshold
  // (TCP port in PROFILE1), and h48 is Newer.
  Add("g27", "TOLVA G27 modem, firmware 5.3.4724.30000 (full command set), two meter ports", G27Model::G27,
      "5.3.4724.30000");
  Add("g27nano", "TOLVA G27Nano modem (banner TOLVA-G27NANO), firmware 1.5.600.3000, one meter port",
      G27Model::G27Nano, "1.5.600.3000");
  Add("g27n", "TOLVA G27Nano modem with the short banner TOLVA-G27N, firmware 1.2.232.1221 (older set)",
      G27Model::G27NanoShort, "1.2.232.1221");
  Add("h48", "TOLVA H48 modem, ports RS232 and RS485, power timers and monitor", G27Model::H48,
      "2.0.100.1000");
}

}  // namespace tolva::sim
