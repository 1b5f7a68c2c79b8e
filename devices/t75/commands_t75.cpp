#include "devices/t75/commands_t75.h"

#include "core/serial/secret_rules.h"
#include "core/settings/presets.h"
#include "devices/t75/fields_t75.h"

namespace tolva::t75 {

// The radio network's key never shows in a status line or the exchange log.
const SecretFields kSecrets{T75Fields()};

std::vector<WriteCommand> BuildWriteCommands(const WriteInput& in) {
  std::vector<WriteCommand> out;
  if (in.flags.ModeChanged) out.push_back({1, "AT$MODE=" + in.edited.Mode});
  if (in.flags.BandChanged) out.push_back({2, "AT$BAND=" + std::to_string(in.edited.Band)});
  if (in.flags.PowerChanged) out.push_back({3, "AT$POWER=" + std::to_string(in.edited.Power)});
  if (in.flags.KeyChanged) out.push_back({4, "AT$NETKEY=" + in.edited.NetKey});
  if (in.flags.PortChanged) out.push_back({5, "AT$PORT1=" + PortSettingsString(in.port)});
  return out;
}

}  // namespace tolva::t75
