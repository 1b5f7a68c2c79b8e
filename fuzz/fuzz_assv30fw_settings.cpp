// The settings line of an ASSV030 in firmware mode (AT$VZLREAD) as the read
// takes it apart, and the port command a write would build from what it found.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/g14/assv30fw_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  (void)tolva::IsAssv30FwSerial(line);
  const tolva::TReadSettingsG14 read = tolva::ParseVzlRead(line);
  const tolva::G14PortChoice choice{read.SpeedIndex, read.DataBitsIndex, read.ParityIndex, read.StopBitsIndex};
  if (tolva::Assv30FwPortChoiceValid(choice)) (void)tolva::VzlWriteCommand(choice);
  return 0;
}
