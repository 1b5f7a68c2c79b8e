/*
 * Simulates the adapter's AT command set for tests. The constructor sets the banner and a table of
 * named settings. OnCommand answers AT, AT$SAVE (recording that a save happened), AT$PPPCLR
 * (blanking login and password), AT$NAME? queries and AT$NAME=value settings, and replies with an
 * error to anything else. A query echoes the stored value, quoting the free-text fields. A setting
 * passes a check specific to its name and is stored only when accepted. The model is registered
 * for the device simulator as "assv030".
 */
#include "sim/assv030/assv030_core_device.h"

#include <vector>

#include "core/link/text_pattern.h"

namespace tolva::sim {

namespace {

bool IsNumberIn(const std::string& text, int low, int high) {
  // At most five digits, so std::stoi cannot overflow; e.g. "65536" matches the pattern but fails
  // a 0 to 65535 range.
  static const TextPattern number("-?[0-9]{1,5}");
  std::vector<std::string> unused;
  if (!number.MatchWhole(text, unused)) return false;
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
  static const TextPattern query(R"(AT\$([A-Z0-9]+)\?)");
  static const TextPattern setting(R"(AT\$([A-Z0-9]+)=(.*))");
  std::vector<std::string> parts;
  // parts[0] is the captured setting name; a name with no stored value is answered with an error.
  if (query.MatchWhole(command, parts)) return Query(parts[0]);
  // "AT$APN=" captures an empty value, which the free-text rule refuses, while an empty ABONENT or
  // ABONSERVER is accepted.
  if (setting.MatchWhole(command, parts)) return Set(parts[0], parts[1]);
  ReplyError();
}

void Assv030CoreBehaviour::Query(const std::string& name) {
  if (!HasValue(name)) return ReplyError();
  // E.g. a stored APN of x is answered as "x" with quotes, so an empty field still shows as "".
  ReplyValue(name, Quoted(name) ? "\"" + Value(name) + "\"" : Value(name));
}

void Assv030CoreBehaviour::Set(const std::string& name, const std::string& value) {
  constexpr auto exact = TextPattern::Case::Sensitive;
  static const TextPattern port("[0-9]+,[78],[NEO],[12],[0-9]+,[0-9]+", exact);
  static const TextPattern text(R"([^"]{1,64})", exact);
  static const TextPattern abonent(R"((\+7[0-9]{10})?)", exact);
  // Each of the four groups needs exactly three digits, so an accepted value is written with
  // zero-padded groups such as 010.
  static const TextPattern abonServer(R"(([0-9]{3}\.[0-9]{3}\.[0-9]{3}\.[0-9]{3})?)", exact);
  static const TextPattern pin("[0-9]{4}", exact);
  static const TextPattern serial("[0-9]{1,8}", exact);
  std::vector<std::string> unused;
  // A name with no rule below, such as VERSION or an unknown name, leaves taken false and gets an
  // error, so those settings are read-only.
  bool taken = false;
  std::string stored = value;
  if (name == "MDMID") taken = serial.MatchWhole(value, unused);
  if (name == "APN" || name == "SERVER1" || name == "LOGIN" || name == "PASSW") taken = text.MatchWhole(value, unused);
  if (name == "KEEPALIVE") taken = IsNumberIn(value, 0, 65535);
  if (name == "CTIMEOUT") taken = IsNumberIn(value, 1, 65535);
  if (name == "ABONTIME") taken = IsNumberIn(value, 2, 30);
  if (name == "PROFILE1") taken = IsNumberIn(value, 0, 99);
  if (name == "PORT1") taken = port.MatchWhole(value, unused);
  if (name == "ABONENT") taken = abonent.MatchWhole(value, unused);
  if (name == "ABONSERVER") taken = abonServer.MatchWhole(value, unused);
  if (name == "SIMPIN") {
    taken = value == "0" || pin.MatchWhole(value, unused);
    // A four-digit PIN is only checked and never kept: any accepted PIN is stored as "1 ENABLED",
    // and "0" as "0 DISABLED".
    stored = value == "0" ? "0 DISABLED" : "1 ENABLED";
  }
  if (!taken) return ReplyError();
  SetValue(name, stored);
  ReplyOk();
}

void RegisterAssv030CoreDevsimModel() {
  RegisterDevsimModel({"assv030", "Vzljot ASSV030 adapter, core mode (banner TOLVA-VZLET_ASSV030)",
                       [](std::unique_ptr<DeviceLine> line) {
                         // The concrete model is returned through the SimDevice base pointer,
                         // which the registry's factory signature requires.
                         return std::unique_ptr<SimDevice>(std::make_unique<SimAssv030Core>(std::move(line)));
                       }});
}

}  // namespace tolva::sim
