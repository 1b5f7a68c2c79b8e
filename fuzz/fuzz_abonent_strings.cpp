// The abonent editor's port and parameter strings, as the console lists them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/d246/abonent_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tolva::d246;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line is the port string, the second the parameters, the rest the driver's name.
  const size_t first = text.find('\n');
  const size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
  TAbonent abonent;
  abonent.Port = text.substr(0, first);
  if (first != std::string::npos) abonent.Params = text.substr(first + 1, second - first - 1);
  if (second != std::string::npos) abonent.Driver = text.substr(second + 1);
  abonent.Name = text;
  AbonentForm form;
  ApplyPortString(abonent.Port, form);
  ApplyParamsString(abonent.Params, abonent.Driver, form);
  LoadAbonent(abonent, form);
  // The checks build the port string once every list has a selection.
  TAbonent confirmed;
  ConfirmAbonent(form, confirmed);
  IsM23xDriver(abonent.Driver);
  return 0;
}
