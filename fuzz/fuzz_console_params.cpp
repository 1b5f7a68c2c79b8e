// The console's parameter list ("p=...;n=...;a=f;t=10") as a console may
// answer it: masked for every text the program shows, the mask keeps no
// password part in clear, masking twice changes nothing, and a stream cut
// anywhere shows no more than the whole line does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/serial/secret_rules.h"
#include "devices/d246/abonent_form.h"

namespace {

const tolva::SecretRegistration kRules{{"ABPARAMS", tolva::SecretKind::PasswordParts}};

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Every ';'-part named p (blanks around the name allowed) has the value "****".
bool NoClearPassword(const std::string& masked) {
  size_t start = 0;
  while (true) {
    const size_t end = masked.find(';', start);
    const std::string part = masked.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t equals = part.find('=');
    if (equals != std::string::npos) {
      std::string name = part.substr(0, equals);
      while (!name.empty() && Blank(name.front())) name.erase(0, 1);
      while (!name.empty() && Blank(name.back())) name.pop_back();
      if ((name == "p" || name == "P") && part.substr(equals + 1) != "****") return false;
    }
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte cuts the stream into pieces; the rest is the list.
  const size_t piece = 1 + data[0] % 16;
  const std::string params(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string masked = tolva::MaskParameterPasswords(params);
  if (!NoClearPassword(masked)) std::abort();
  if (tolva::MaskParameterPasswords(masked) != masked) std::abort();

  // The answer line as the trace sees it, whole and in pieces (one line: the
  // console's answer ends at CR or LF).
  if (params.find_first_of("\r\n") == std::string::npos && params.size() < 1000) {
    const std::string line = "ABPARAMS: " + params;
    const std::string whole = tolva::MaskSecretsInLine(line);
    tolva::StreamSecretMask mask;
    std::string streamed;
    for (size_t at = 0; at < line.size(); at += piece) streamed += mask.Next(line.substr(at, piece));
    if (streamed != whole) std::abort();
  }

  // The editor reads the list back and builds it again.
  tolva::d246::AbonentForm form;
  tolva::d246::ApplyParamsString(params, "m23x", form);
  form.key = 1;
  form.devId = "1";
  form.driver = "m23x";
  form.speedIndex = form.dataBitsIndex = form.stopBitsIndex = form.parityIndex = 0;
  tolva::d246::TAbonent built;
  if (tolva::d246::ConfirmAbonent(form, built).empty()) {
    // What the editor accepts cannot add a part: at most p, n, a and t.
    int parts = 1;
    for (char c : built.Params) parts += c == ';';
    if (parts > 4) std::abort();
  }
  return 0;
}
