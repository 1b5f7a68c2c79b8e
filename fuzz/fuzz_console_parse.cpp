// The D246 console's answers: tokens, values, the driver and abonent lists,
// an abonent's view and the system log.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/d246/console_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolva::d246;
  const std::string answer(reinterpret_cast<const char*>(data), size);
  SplitTokens(answer);
  std::string field;
  PickConsoleValue(answer, "Version", field);
  PickConsoleValue(answer, "", field);
  for (const DriverEntry& driver : ParseDriverList(answer)) RemovalName(driver.name);
  ParseAbonentKeys(answer);
  TAbonent abonent;
  ParseAbonentView(answer, abonent);
  CleanSysLog(answer);
  RemovalName(answer);
  SerialNumberOf(answer);
  DecimalOr(answer, -1);
  return 0;
}
