/*
 * Models four modem variants over ConfigModeModem. The constructor ranks the given firmware
 * against its model's threshold, picks the banner and fills the default values. OnCommand then
 * admits only the command names that Understands allows for that model and rank, and passes them
 * to Query and Set, which format answers and check ports and PINs. AT$SAVE only raises saved_, and
 * AT$PPPCLR empties LOGIN and PASSW.
 */
#include "sim/g27/g27_device.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/link/text_pattern.h"

namespace tolva::sim {

namespace {

// -1, 0 or 1 as version compares with threshold, number by number.
int CompareVersions(const std::string& version, const std::string& threshold) {
  // Splits text into its digit runs; the appended dot flushes a run that ends the text, so
  // "5.3.4724.26034" gives four numbers.
  auto numbers = [](const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text + ".") {
      if (c >= '0' && c <= '9') {
        current += c;
      } else if (!current.empty()) {
        out.push_back(current);
        current.clear();
      }
    }
    return out;
  };
  const auto a = numbers(version);
  const auto b = numbers(threshold);
  // Only as many numbers as both have are compared, so "1.2" and "1.2.3" rank equal (0).
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Without leading zeros the longer number is the larger one.
    const std::string x = a[i].substr(std::min(a[i].find_first_not_of('0'), a[i].size()));
    const std::string y = b[i].substr(std::min(b[i].find_first_not_of('0'), b[i].size()));
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

const char* ThresholdOf(G27Model model) {
  switch (model) {
    case G27Model::G27: return G27Firmware::kG27;
    case G27Model::G27Nano: return G27Firmware::kG27Nano;
    case G27Model::G27NanoShort: return G27Firmware::kG27NanoShort;
    // H48 ranks against all zeros, so its registered 2.0.100.1000 comes out Newer; Understands
    // treats H48 as newer anyway.
    case G27Model::H48: return "0.0.0.0";
  }
  return "0.0.0.0";
}

}  // namespace

G27Behaviour::G27Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, G27Model model, const std::string& version)
    : ConfigModeModem(key, std::move(line)), model_(model) {
  int order = CompareVersions(version, ThresholdOf(model));
  // Example: G27NanoShort at 1.2.232.1221 equals its threshold and gets Threshold; FillDefaults
  // reads firmware_, so this must come first.
  firmware_ = order < 0 ? Firmware::Older : order == 0 ? Firmware::Threshold : Firmware::Newer;
  SetBanner(BannerOf(model));
  SetValue("VERSION", version);
  FillDefaults();
}

std::string G27Behaviour::BannerOf(G27Model model) {
  switch (model) {
    case G27Model::G27: return "\r\nTOLVA-G27 READY\r\n";
    case G27Model::G27Nano: return "\r\nTOLVA-G27NANO READY\r\n";
    case G27Model::G27NanoShort: return "\r\nTOLVA-G27N READY\r\n";
    case G27Model::H48: return "\r\nTOLVA-H48 READY\r\n";
  }
  return {};
}

// Every model gets the same values, even ones it does not understand; the Understands check in
// OnCommand keeps those out of reach.
void G27Behaviour::FillDefaults() {
  SetValue("MDMID", "356938035643809");
  SetValue("DEVMODE", "1");
  // The short-banner Nano at the threshold firmware keeps its TCP port here.
  const bool tcpInProfile = model_ == G27Model::G27NanoShort && firmware_ == Firmware::Threshold;
  SetValue("PROFILE1", tcpInProfile ? "6502" : "1");
  SetValue("PORT1", "9600,8,N,1,200,5000");
  SetValue("PROFILE2", "8");
  SetValue("PORT2", "2400,8,N,1,200,5000");
  SetValue("APN", "TOLVA.DV");
  SetValue("KEEPALIVE", "30");
  SetValue("SERVER1", "195.012.034.056");
  SetValue("SERVER2", "195.012.034.057");
  SetValue("TCPPORT", "6502");
  SetValue("CTIMEOUT", "10");
  SetValue("WPWRUP", "3000");
  SetValue("INITTIME", "5000");
  SetValue("PWRDNTIME", "2000");
  SetValue("SMSPIN", "DISABLED");
  SetValue("SIMPIN", "DISABLED");
  SetValue("ACTPORT", "1");
  SetValue("MONITOR", "0");
  SetValue("LOGIN", "gdata");
  SetValue("PASSW", "gdata");
}

bool G27Behaviour::Understands(const std::string& name) const {
  static const std::set<std::string> everyModel{"MDMID", "VERSION", "PROFILE1", "PORT1",  "APN",
                                                "KEEPALIVE", "SERVER1", "SERVER2", "LOGIN", "PASSW",
                                                "PPPCLR", "SAVE"};
  if (everyModel.count(name)) return true;
  const bool h48 = model_ == G27Model::H48;
  // H48 counts as newer whatever its version. Example: a G27 exactly at 5.3.4724.26034 is
  // Threshold, so it lacks DEVMODE, SMSPIN and ACTPORT but keeps PROFILE2 and PORT2.
  const bool newer = firmware_ == Firmware::Newer || h48;
  const bool g27New = model_ == G27Model::G27 && newer;
  const bool nanoLong = model_ == G27Model::G27Nano;
  // The long-banner Nano gets these on any firmware; the short-banner Nano never does.
  if (name == "DEVMODE" || name == "TCPPORT" || name == "CTIMEOUT") return g27New || nanoLong || h48;
  if (name == "PROFILE2" || name == "PORT2") return model_ == G27Model::G27 || h48;
  if (name == "SMSPIN" || name == "SIMPIN") return newer;
  if (name == "ACTPORT") return g27New || h48;
  if (name == "WPWRUP" || name == "INITTIME" || name == "PWRDNTIME" || name == "MONITOR") return h48;
  return false;
}

void G27Behaviour::OnCommand(const std::string& command) {
  if (!Hear()) return;  // out of its configuration mode the modem does not listen
  if (command == "AT") return ReplyOk();
  // The program's commands are outside input here: matched in linear time.
  static const TextPattern query(R"(AT\$([A-Z0-9]+)\?)");
  static const TextPattern setting(R"(AT\$([A-Z0-9]+)=(.*))");
  static const TextPattern action(R"(AT\$([A-Z0-9]+))");
  std::vector<std::string> parts;
  // Query is tried before setting, and the action form last; an understood name in the action form
  // other than SAVE or PPPCLR, such as AT$APN, falls through to ERROR.
  if (query.MatchWhole(command, parts) && Understands(parts[0])) return Query(parts[0]);
  // The (.*) also takes an empty value, so AT$APN= stores an empty APN.
  if (setting.MatchWhole(command, parts) && Understands(parts[0])) return Set(parts[0], parts[1]);
  if (action.MatchWhole(command, parts) && Understands(parts[0])) {
    if (parts[0] == "SAVE") {
      saved_ = true;
      return ReplyOk();
    }
    if (parts[0] == "PPPCLR") {
      SetValue("LOGIN", "");
      SetValue("PASSW", "");
      return ReplyOk();
    }
  }
  ReplyError();
}

void G27Behaviour::Query(const std::string& name) {
  // PIN states come back with a prefix, e.g. "SMSPIN: SMS DISABLED".
  if (name == "SMSPIN") return ReplyValue(name, "SMS " + Value(name));
  if (name == "SIMPIN") return ReplyValue(name, "PIN " + Value(name));
  if (name == "SAVE" || name == "PPPCLR") return ReplyError();
  ReplyValue(name, Value(name));
}

void G27Behaviour::Set(const std::string& name, const std::string& value) {
  static const TextPattern portLayout("[0-9]+,[78],[NEO],[12],[0-9]+,[0-9]+", TextPattern::Case::Sensitive);
  static const TextPattern number("-?[0-9]+");
  std::vector<std::string> unused;
  if (name == "MDMID" || name == "VERSION" || name == "SAVE" || name == "PPPCLR") return ReplyError();
  // Example: 9600,8,N,1,200,5000 passes; 9600,8,N,1 or a lowercase n is refused.
  if ((name == "PORT1" || name == "PORT2") && !portLayout.MatchWhole(value, unused)) return ReplyError();
  if (name == "SMSPIN" || name == "SIMPIN") {
    if (value == "0") {
      SetValue(name, "DISABLED");
    } else if (value.size() == 4 && number.MatchWhole(value, unused)) {
      SetValue(name, "ENABLED");
      SetValue(name + "CODE", value);
    } else {
      return ReplyError();
    }
    return ReplyOk();
  }
  SetValue(name, value);
  ReplyOk();
}

}  // namespace tolva::sim
