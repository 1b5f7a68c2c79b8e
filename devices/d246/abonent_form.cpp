/*
 * Converts between the abonent editor's form and a TAbonent. LoadAbonent parses the port string
 * "speed,bits,parity,stop,interval,timeout" through a fixed pattern, and the ';'-separated
 * name=value parameters through SplitParams and FindParam. ConfirmAbonent runs the checks and
 * builds both strings back. List fields are indexes into the header's item arrays, with -1 for
 * none, and an m23x driver changes how the password and its type are read and written.
 */
#include "devices/d246/abonent_form.h"

#include <algorithm>
#include <vector>

#include "core/serial/secret_rules.h"
#include "core/link/answer_text.h"
#include "core/link/command_text.h"
#include "core/link/text_pattern.h"
#include "devices/d246/console_parse.h"

namespace tolva::d246 {

// An abonent's administrator password ("p=" part of its parameters) never
// shows in a status line or the exchange log.
const SecretRegistration kSecrets{{"ABPARAMS", SecretKind::PasswordParts}};
namespace {

// An m23x password has six characters; in the parameters it carries a seventh, 'a' or 'h', that
// gives its type.
constexpr size_t kM23xPasswordLength = 6;

// The match is exact and linear: "9600" gives 5 in kSpeedItems. A speed that passes the pattern
// but is not listed, such as "1234", gives -1.
template <size_t N>
int IndexOf(const std::array<const char*, N>& items, const std::string& text) {
  for (size_t i = 0; i < N; ++i) {
    if (text == items[i]) return static_cast<int>(i);
  }
  return -1;
}

// Name=value parts split at ';' (blanks stay in the value).
std::vector<std::pair<std::string, std::string>> SplitParams(const std::string& params) {
  // Names are lowered but values are kept as given, and only the first '=' splits: "P=a=b;x"
  // yields ("p","a=b") and ("x","").
  std::vector<std::pair<std::string, std::string>> parts;
  for (const std::string& part : SplitAt(params, ';')) {
    const size_t equals = part.find('=');
    if (equals == std::string::npos) {
      parts.emplace_back(LowerAscii(part), std::string());
    } else {
      parts.emplace_back(LowerAscii(part.substr(0, equals)), part.substr(equals + 1));
    }
  }
  return parts;
}

// With a duplicate name the first part wins. The pointer refers into parts and stays valid only as
// long as parts does.
const std::string* FindParam(const std::vector<std::pair<std::string, std::string>>& parts, const std::string& name) {
  for (const auto& [key, value] : parts) {
    if (key == name) return &value;
  }
  return nullptr;
}

// Counts code points by skipping the UTF-8 continuation bytes 10xxxxxx: "Ключ" is eight bytes but
// four characters.
size_t CharacterCount(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

bool IsM23xDriver(const std::string& driver) { return LowerAscii(driver) == "m23x"; }

std::string BuildPortString(const AbonentForm& form) {
  // The parity letter is the first character of its item, so None, Odd and Even give N, O and E.
  // Indexes 5, 1, 0, 0 with 10 and 1000 give "9600,8,N,1,10,1000". at() throws for -1, which is
  // why ConfirmAbonent checks the lists first.
  return std::string(kSpeedItems.at(form.speedIndex)) + "," + kDataBitsItems.at(form.dataBitsIndex) + "," +
         kParityItems.at(form.parityIndex)[0] + "," + kStopBitsItems.at(form.stopBitsIndex) + "," +
         std::to_string(form.interval) + "," + std::to_string(form.timeOut);
}

bool ApplyPortString(const std::string& port, AbonentForm& form) {
  // The pattern is built once and is case-sensitive, so "9600,8,n,1,10,1000" fails.
  static const TextPattern pattern(R"((\d{3,6}),(7|8),(N|E|O),(1|2),(\d{2,3}),(\d{3,4}))",
                                   TextPattern::Case::Sensitive);
  std::vector<std::string> groups;
  if (port.empty() || !pattern.MatchWhole(port, groups)) {
    form.speedIndex = form.dataBitsIndex = form.stopBitsIndex = form.parityIndex = -1;
    form.interval = kIntervalMin;
    form.timeOut = kTimeOutMin;
    return false;
  }
  form.speedIndex = IndexOf(kSpeedItems, groups[0]);
  form.dataBitsIndex = IndexOf(kDataBitsItems, groups[1]);
  form.stopBitsIndex = IndexOf(kStopBitsItems, groups[3]);
  const std::string& parity = groups[2];
  // The order matches kParityItems; the pattern leaves only "E" for index 2.
  form.parityIndex = parity == "N" ? 0 : parity == "O" ? 1 : 2;
  // The digit counts allow values out of range, so they are clamped: an interval of "05" becomes
  // 10 and "300" becomes 200, and a time-out of "0100" becomes 200.
  form.interval = std::clamp(DecimalOr(groups[4], kIntervalMin), kIntervalMin, kIntervalMax);
  form.timeOut = std::clamp(DecimalOr(groups[5], kTimeOutMin), kTimeOutMin, kTimeOutMax);
  return true;
}

void ApplyParamsString(const std::string& params, const std::string& driver, AbonentForm& form) {
  // An empty string selects HEX, while a non-empty string starts from NONE; the display time keeps
  // its value here.
  if (params.empty()) {
    form.password.clear();
    form.passwordType = kPasswordHex;
    form.networkAddress.clear();
    form.showAdditional = false;
    return;
  }
  const auto parts = SplitParams(params);
  form.password.clear();
  form.passwordType = kPasswordNone;
  if (const std::string* password = FindParam(parts, "p")) {
    // For "p=123456h" under m23x the password is "123456" and the type HEX. Any other suffix gives
    // NONE but is still cut off.
    if (IsM23xDriver(driver) && password->size() == kM23xPasswordLength + 1) {
      const char suffix = password->back();
      form.passwordType = suffix == 'a' ? kPasswordAscii : suffix == 'h' ? kPasswordHex : kPasswordNone;
      form.password = password->substr(0, kM23xPasswordLength);
    } else {
      form.password = *password;
    }
  }
  const std::string* address = FindParam(parts, "n");
  form.networkAddress = address ? *address : std::string();
  const std::string* view = FindParam(parts, "t");
  // A missing "t" gives 10, "t=900" gives 600, and an unparsable value gives 0.
  form.viewValue = view ? std::clamp(DecimalOr(*view, 0), 0, kViewValueMax) : kViewValueWhenAbsent;
  const std::string* additional = FindParam(parts, "a");
  // Only the exact value "t" ticks the box.
  form.showAdditional = additional && *additional == "t";
}

void LoadAbonent(const TAbonent& abonent, AbonentForm& form) {
  // A non-numeric key becomes 0, which ConfirmAbonent reports as a missing key.
  form.key = std::clamp(DecimalOr(abonent.Key, 0), 0, kKeyMax);
  form.name = abonent.Name;
  form.driver = abonent.Driver;
  form.devId = abonent.DevId;
  ApplyPortString(abonent.Port, form);
  // The parameters are read after form.driver is set, with the same driver, since the m23x check
  // depends on it.
  ApplyParamsString(abonent.Params, abonent.Driver, form);
}

// Only the first problem found is reported, in the order of the table below.
std::string FieldProblem(const AbonentForm& form) {
  struct Field {
    const char* caption;
    const std::string* text;
    size_t maxLength;  // characters, as the editor's field takes them; 0: no limit of its own
  };
  const Field fields[] = {{"Название", &form.name, kNameMaxLength},
                          {"Драйвер", &form.driver, 0},
                          {"№ прибора", &form.devId, kDevIdMaxLength},
                          {"Пароль администратора", &form.password, kPasswordMaxLength},
                          {"Сетевой адрес", &form.networkAddress, kAddressMaxLength}};
  for (const Field& field : fields) {
    // Leading and trailing ones are trimmed off the name, driver and number; any
    // other would cut the command that carries the value short and start another.
    const std::string& text = *field.text;
    const bool trimmed = field.text != &form.password && field.text != &form.networkAddress;
    if (HasControlCharacter(trimmed ? TrimBlanks(text) : text)) {
      return std::string("Недопустимый символ в поле «") + field.caption + "»";
    }
    // The password and the address go into the "name=value;..." list: a ';'
    // or '=' in them would end the part and smuggle in another parameter.
    if (!trimmed && text.find_first_of(";=") != std::string::npos) {
      return std::string("Символы «;» и «=» недопустимы в поле «") + field.caption + "»";
    }
    // Length counts characters, not bytes, so Cyrillic text is measured as the editor measures it.
    if (field.maxLength != 0 && CharacterCount(text) > field.maxLength) {
      return std::string("Поле «") + field.caption + "» длиннее " + std::to_string(field.maxLength) + " символов";
    }
  }
  return {};
}

std::string ConfirmAbonent(const AbonentForm& form, TAbonent& result) {
  TAbonent abonent;
  // Both key checks run before FieldProblem, so a missing key is reported ahead of any field
  // problem.
  if (form.key == 0) return "Не введён ключ";
  if (form.key < 0 || form.key > kKeyMax) return "Ключ вне диапазона 1..16777215";
  if (std::string problem = FieldProblem(form); !problem.empty()) return problem;
  abonent.Key = std::to_string(form.key);
  abonent.Name = TrimBlanks(form.name);
  abonent.DevId = TrimBlanks(form.devId);
  // A number made only of blanks is empty after trimming and is rejected here.
  if (abonent.DevId.empty()) return "Не введён номер прибора";
  abonent.Driver = TrimBlanks(form.driver);
  if (abonent.Driver.empty()) return "Не выбран драйвер";
  if (form.speedIndex < 0 || form.dataBitsIndex < 0 || form.parityIndex < 0 || form.stopBitsIndex < 0) {
    return "Не выбраны настройки порта";
  }
  abonent.Port = BuildPortString(form);
  std::string params;
  if (!form.password.empty()) {
    params = "p=" + form.password;
    if (IsM23xDriver(abonent.Driver)) {
      // An m23x password must be exactly six bytes. HEX and ASCII add their suffix, and NONE adds
      // nothing.
      if (form.password.size() != kM23xPasswordLength) return "Некорректный пароль";
      if (form.passwordType == kPasswordHex) params += "h";
      if (form.passwordType == kPasswordAscii) params += "a";
    }
  }
  // Example: password "123456" with type ASCII under m23x, address "5", box unticked and display
  // time 30 give "p=123456a;n=5;a=f;t=30". "a=" is always written.
  if (!form.networkAddress.empty()) params += (params.empty() ? "n=" : ";n=") + form.networkAddress;
  if (!params.empty()) params += ";";
  params += form.showAdditional ? "a=t" : "a=f";
  // A display time of 0 writes no "t=", so loading that abonent again sets 10.
  if (form.viewValue != 0) params += ";t=" + std::to_string(form.viewValue);
  abonent.Params = params;
  // result is assigned only here, and any earlier return leaves it untouched.
  result = abonent;
  return {};
}

}  // namespace tolva::d246
