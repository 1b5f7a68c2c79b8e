// An ASSV030's core-mode answers: the fields of a line, the version, the port,
// the subscriber number and server, and the meter entry chosen from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings/presets.h"
#include "devices/assv030/commands_assv030.h"
#include "devices/assv030/settings_assv030.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool filled = (tolva::FillPresetTable(), true);
  (void)filled;
  using namespace tolva::assv030;
  const std::string line(reinterpret_cast<const char*>(data), size);
  TSettingsASSV30 record;
  record.Version = VersionOfAnswer(line);
  try {
    const std::string value = AnswerField(line, 1);
    ParsePortValue(value, record);
    record.Abonent = AbonentOfAnswer(value);
    record.AbonServer = AbonServerOfAnswer(value);
    record.Profile = value;
    ChooseMeter(record, tolva::ManualPresetIndex());
  } catch (const AnswerError&) {
    // A line without the field, or a value that is no number: the read's failure path.
  }
  return 0;
}
