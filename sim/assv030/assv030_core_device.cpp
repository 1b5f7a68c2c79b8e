#include "sim/assv030/assv030_core_device.h"

#include <regex>

namespace tolva::sim {

namespace {

bool IsNumberIn(const std::string& text, int low, int high) {
  static const std::regex number("^-?[0-9]{1,5}$");
  if (!std::regex_match(text, number)) return false;
  const int value = std::stoi(text);
  return value >= low && value <= high;
}

// Values the adapter gives in quotes, so that an empty one is still a field.
bool Quoted(const std::string& name) {
  return name == "APN" || name == "SERVER1" || name == "LOGIN" || name == "PASSW" || name == "ABONENT" ||
         name == "ABONSERVER";
}

}  // namespace

Assv030CoreBehaviour::Assv030CoreBehaviour(Passkey key, std::unique_ptr<DeviceLine> line)
    : SimDevice(key, std::move(line)) {
  SetBanner(kAssv030CoreBanner);
  SetValue("MDMID", "30012345");
  SetValue("VERSION", "ASSV030 v 1.4 .07");
  SetValue("PROFILE1", "3");
  SetValue("PORT1", "57600,8,N,1,200,5000");  // preset 3's port
  SetValue("APN", "internet.mts.ru");
  SetValue("KEEPALIVE", "60");
  SetValue("SERVER1", "194.67.10.5");
  SetValue("CTIMEOUT", "5");
  SetValue("SIMPIN", "0 DISABLED");
  SetValue("LOGIN", "mts");
  SetValue("PASSW", "mts");
  SetValue("ABONENT", "+79161234567");
  SetValue("ABONSERVER", "10.0.5.1");
  SetValue("ABONTIME", "10");
}

void Assv030CoreBehaviour::OnCommand(const std::string& command) {
  if (command == "AT") return ReplyOk();
  if (command == "AT$SAVE") {
    saved_ = true;
    return ReplyOk();
  }
  if (command == "AT$PPPCLR") {
    SetValue("LOGIN", "");
    SetValue("PASSW", "");
    return ReplyOk();
  }
  static const std::regex query("^AT\\$([A-Z0-9]+)\\?$", std::regex::icase);
  static const std::regex setting("^AT\\$([A-Z0-9]+)=(.*)$", std::regex::icase);
  std::smatch parts;
  if (std::regex_match(command, parts, query)) return Query(parts[1]);
  if (std::regex_match(command, parts, setting)) return Set(parts[1], parts[2]);
  ReplyError();
}

void Assv030CoreBehaviour::Query(const std::string& name) {
  if (!HasValue(name)) return ReplyError();
  ReplyValue(name, Quoted(name) ? "\"" + Value(name) + "\"" : Value(name));
}

void Assv030CoreBehaviour::Set(const std::string& name, const std::string& value) {
  static const std::regex port("^[0-9]+,[78],[NEO],[12],[0-9]+,[0-9]+$");
  static const std::regex text("^[^\"]{1,64}$");
  static const std::regex abonent("^(\\+7[0-9]{10})?$");
  static const std::regex abonServer("^([0-9]{3}\\.[0-9]{3}\\.[0-9]{3}\\.[0-9]{3})?$");
  static const std::regex pin("^[0-9]{4}$");
  static const std::regex serial("^[0-9]{1,8}$");
  bool taken = false;
  std::string stored = value;
  if (name == "MDMID") taken = std::regex_match(value, serial);
  if (name == "APN" || name == "SERVER1" || name == "LOGIN" || name == "PASSW") taken = std::regex_match(value, text);
  if (name == "KEEPALIVE") taken = IsNumberIn(value, 0, 65535);
  if (name == "CTIMEOUT") taken = IsNumberIn(value, 1, 65535);
  if (name == "ABONTIME") taken = IsNumberIn(value, 2, 30);
  if (name == "PROFILE1") taken = IsNumberIn(value, 0, 99);
  if (name == "PORT1") taken = std::regex_match(value, port);
  if (name == "ABONENT") taken = std::regex_match(value, abonent);
  if (name == "ABONSERVER") taken = std::regex_match(value, abonServer);
  if (name == "SIMPIN") {
    taken = value == "0" || std::regex_match(value, pin);
    stored = value == "0" ? "0 DISABLED" : "1 ENABLED";
  }
  if (!taken) return ReplyError();
  SetValue(name, stored);
  ReplyOk();
}

void RegisterAssv030CoreDevsimModel() {
  RegisterDevsimModel({"assv030", "Vzljot ASSV030 adapter, core mode (banner TOLVA-VZLET_ASSV030)",
                       [](std::unique_ptr<DeviceLine> line) {
                         return std::unique_ptr<SimDevice>(std::make_unique<SimAssv030Core>(std::move(line)));
                       }});
}

}  // namespace tolva::sim
