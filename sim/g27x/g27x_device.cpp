/*
 * Models the G27X dual-SIM modem over ConfigModeModem. The constructor fixes the SIM count,
 * decides from the firmware whether passwords are masked, builds VERSION and fills the defaults.
 * OnCommand accepts only queries and settings of names that Understands allows, so per-SIM keys
 * exist only for the SIMs fitted. Query masks or clears passwords, and Set checks numbers, ports,
 * DEVMODE and PINs before storing.
 */
#include "sim/g27x/g27x_device.h"

#include <algorithm>
#include <vector>

#include "core/link/text_pattern.h"

namespace tolva::sim {

namespace {

// The runs of digits in text, in order.
std::vector<std::string> NumbersIn(const std::string& text) {
  // Example: "7.2.7.7001" gives 7, 2, 7 and 7001.
  std::vector<std::string> numbers;
  size_t at = text.find_first_of("0123456789");
  while (at != std::string::npos) {
    const size_t end = text.find_first_not_of("0123456789", at);
    numbers.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : text.find_first_of("0123456789", end);
  }
  return numbers;
}

// -1, 0 or 1 as version compares with threshold, number by number.
int CompareVersions(const std::string& version, const std::string& threshold) {
  const std::vector<std::string> a = NumbersIn(version);
  const std::vector<std::string> b = NumbersIn(threshold);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Compared as digit strings, so no version, however long, overflows.
    const std::string x = a[i].substr(std::min(a[i].find_first_not_of('0'), a[i].size() - 1));
    const std::string y = b[i].substr(std::min(b[i].find_first_not_of('0'), b[i].size() - 1));
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

const char* const kSimKeys[] = {"PIN", "APN", "LOGIN", "PASSW", "TNET", "SNTP", "TCP1", "TCP2", "TCP3", "TCP4"};

}  // namespace

G27XBehaviour::G27XBehaviour(Passkey key, std::unique_ptr<DeviceLine> line, int simCount,
                             const std::string& version)
    : ConfigModeModem(key, std::move(line)),
      simCount_(simCount == 1 ? 1 : 2),
      masksPasswords_(CompareVersions(version, G27XFirmware::kMasking) >= 0) {
  SetBanner(kBanner);
  // Example: 7.2.7.7001 with two SIMs reads "7.2.7.7001 HW: 3 (G27X 2SIM)".
  SetValue("VERSION", version + " HW: 3 (G27X " + std::to_string(simCount_) + "SIM)");
  FillDefaults();
}

void G27XBehaviour::FillDefaults() {
  SetValue("MDMID", "866104051234567");
  SetValue("DEVMODE", "TCPCLIENT");
  SetValue("KEEPALIVE", "30");
  SetValue("CTIMEOUT", "15");
  SetValue("TZDATA", "MSK-3");
  SetValue("SMSPIN", "DISABLED");
  SetValue("SIM1PIN", "DISABLED");
  SetValue("SIM1APN", "internet.mts.ru");
  SetValue("SIM1LOGIN", "mts");
  SetValue("SIM1PASSW", "mts");
  SetValue("SIM1TNET", "tnet.tolva.ru");
  SetValue("SIM1SNTP", "pool.ntp.org");
  SetValue("SIM1TCP1", "RS232@10.0.0.1:5000");
  SetValue("SIM1TCP2", "RS485@10.0.0.2:5001");
  SetValue("SIM1TCP3", "");
  SetValue("SIM1TCP4", "");
  // A one-SIM modem gets no SIM2 values, matching Understands, which admits no SIM2 keys for it.
  if (simCount_ == 2) {
    SetValue("SIM2PIN", "ENABLED");
    SetValue("SIM2APN", "internet.beeline.ru");
    SetValue("SIM2LOGIN", "beeline");
    SetValue("SIM2PASSW", "");
    SetValue("SIM2TNET", "tnet.tolva.ru");
    SetValue("SIM2SNTP", "pool.ntp.org");
    SetValue("SIM2TCP1", "RS232@10.0.1.1:6000");
    SetValue("SIM2TCP2", "");
    SetValue("SIM2TCP3", "");
    SetValue("SIM2TCP4", "");
  }
  SetValue("PROFILE1", "1");  // "По умолчанию", 9600 8N1
  SetValue("PORT1", "9600,8,N,1,200,5000");
  SetValue("TCPPORT1", "6502");
  SetValue("PROFILE2", "8");  // "СПТ-941", 2400 8N1
  SetValue("PORT2", "2400,8,N,1,200,5000");
  SetValue("TCPPORT2", "6503");
}

bool G27XBehaviour::Understands(const std::string& key) const {
  static const TextPattern plain("MDMID|VERSION|DEVMODE|KEEPALIVE|CTIMEOUT|TZDATA|SMSPIN|PROFILE[12]|PORT[12]|"
                                 "TCPPORT[12]",
                                 TextPattern::Case::Sensitive);
  std::vector<std::string> unused;
  if (plain.MatchWhole(key, unused)) return true;
  // Per-SIM keys are SIM, the number, then a kSimKeys name, e.g. SIM2TCP3; with one SIM, SIM2APN
  // is refused with ERROR.
  for (int sim = 1; sim <= simCount_; ++sim) {
    for (const char* name : kSimKeys) {
      if (key == "SIM" + std::to_string(sim) + name) return true;
    }
  }
  return false;
}

void G27XBehaviour::OnCommand(const std::string& command) {
  if (!Hear()) return;  // out of its configuration mode the modem does not listen
  if (command == "AT") return ReplyOk();
  // There is no bare AT$NAME action here, so AT$SAVE answers ERROR.
  static const TextPattern query(R"(AT\$([A-Z0-9]+)\?)");
  static const TextPattern setting(R"(AT\$([A-Z0-9]+)=(.*))");
  std::vector<std::string> parts;
  if (query.MatchWhole(command, parts) && Understands(parts[0])) return Query(parts[0]);
  if (setting.MatchWhole(command, parts) && Understands(parts[0])) return Set(parts[0], parts[1]);
  ReplyError();
}

void G27XBehaviour::Query(const std::string& key) {
  static const TextPattern password("SIM[12]PASSW", TextPattern::Case::Sensitive);
  std::vector<std::string> unused;
  if (password.MatchWhole(key, unused)) {
    const std::string value = Value(key);
    // One asterisk per character, so mts shows as *** and an empty password as an empty value;
    // unmasked, an empty password shows as DISABLED.
    if (masksPasswords_) return ReplyValue(key, std::string(value.size(), '*'));
    return ReplyValue(key, value.empty() ? "DISABLED" : value);
  }
  ReplyValue(key, Value(key));
}

void G27XBehaviour::Set(const std::string& key, const std::string& value) {
  static const TextPattern portLayout("[0-9]+,[78],[NEO],[12],[0-9]+,[0-9]+", TextPattern::Case::Sensitive);
  static const TextPattern number("[0-9]+");
  static const TextPattern pin("SMSPIN|SIM[12]PIN", TextPattern::Case::Sensitive);
  std::vector<std::string> unused;
  if (key == "MDMID" || key == "VERSION") return ReplyError();
  if ((key == "PORT1" || key == "PORT2") && !portLayout.MatchWhole(value, unused)) return ReplyError();
  // These numbers take no sign: 30 passes, while -1 or 30s is refused.
  if ((key == "PROFILE1" || key == "PROFILE2" || key == "TCPPORT1" || key == "TCPPORT2" || key == "KEEPALIVE" ||
       key == "CTIMEOUT") &&
      !number.MatchWhole(value, unused)) {
    return ReplyError();
  }
  if (key == "DEVMODE" && value != "TNET" && value != "TCPCLIENT" && value != "TCPSERVER" && value != "MODEM") {
    return ReplyError();
  }
  // 0 disables; four characters other than 0000, e.g. 1234, enable the PIN and store the code
  // under the key plus CODE, such as SIM1PINCODE, which Understands does not admit; 123 or 0000
  // answers ERROR.
  if (pin.MatchWhole(key, unused)) {
    if (value == "0") {
      SetValue(key, "DISABLED");
    } else if (value.size() == 4 && value != "0000") {
      SetValue(key, "ENABLED");
      SetValue(key + "CODE", value);
    } else {
      return ReplyError();
    }
    return ReplyOk();
  }
  // Other admitted keys, such as SIM1APN or TZDATA, are stored as sent.
  SetValue(key, value);
  ReplyOk();
}

}  // namespace tolva::sim
