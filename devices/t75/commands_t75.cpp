#include "devices/t75/commands_t75.h"

#include "core/serial/secret_rules.h"
#include "core/settings/presets.h"

namespace tolva::t75 {

// The radio network's key never shows in a status line or the exchange log.
const SecretRegistration kSecrets{{"NETKEY"}};

std::string PortSettingsString(const PortSelection& port) {
  static const char* const bits[] = {"7,", "8,"};
  static const char* const parity[] = {"N,", "O,", "E,"};
  static const char* const stop[] = {"1,", "2,"};
  std::string text = port.speedText + ",";
  if (port.bitsIndex >= 0 && port.bitsIndex < 2) text += bits[port.bitsIndex];
  if (port.parityIndex >= 0 && port.parityIndex < 3) text += parity[port.parityIndex];
  if (port.stopIndex >= 0 && port.stopIndex < 2) text += stop[port.stopIndex];
  const int preset = port.meterIndex >= 0 && port.meterIndex < kPresetCapacity ? port.meterIndex : 0;
  const TStructSetDevice& entry = PresetTable[preset];
  text += std::to_string(entry.interval) + "," + std::to_string(entry.timeout);
  return text;
}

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
