/*
 * Adds the two modems to tolva-devsim's model list; each factory hands the line it receives to a
 * SimG14Modem of its kind, using the constructor that takes no serial.
 */
#include "sim/g14/register.h"

#include "sim/g14/g14_modem.h"

namespace tolva::sim {

void RegisterG14DevsimModels() {
  RegisterDevsimModel({"g14", "TOLVA G14 modem in factory state (automatic speed), serial with 01152600",
                       [](std::unique_ptr<DeviceLine> line) -> std::unique_ptr<SimDevice> {
                         return std::make_unique<SimG14Modem>(std::move(line), ModemKind::G14);
                       }});
  // Same modem class as the g14 entry; only the kind differs.
  RegisterDevsimModel({"enfora", "Enfora 1318 GSM modem in factory state (automatic speed)",
                       [](std::unique_ptr<DeviceLine> line) -> std::unique_ptr<SimDevice> {
                         return std::make_unique<SimG14Modem>(std::move(line), ModemKind::Enfora);
                       }});
}

}  // namespace tolva::sim
