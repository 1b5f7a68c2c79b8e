/*
 * Gives the T75 and T75B modems their command set on top of ConfigModeModem: each model's banner
 * and starting values, then OnCommand, which answers only while Hear() allows. OnCommand handles
 * AT and AT$SAVE and passes queries to Query and settings to Set.
 */
#include "sim/t75/t75_device.h"

#include <vector>

#include "core/link/text_pattern.h"

namespace tolva::sim {

namespace {

// Accepts only an optional minus sign and one to three digits before converting, so stoi never
// meets unparsable or overflowing text. For example, "-16" lies in -16..14, while "0014" is
// refused for having four digits.
bool IsNumberIn(const std::string& text, int low, int high) {
  static const TextPattern number("-?[0-9]{1,3}");
  std::vector<std::string> unused;
  if (!number.MatchWhole(text, unused)) return false;
  const int value = std::stoi(text);
  return value >= low && value <= high;
}

}  // namespace

T75Behaviour::T75Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, T75Model model)
    : ConfigModeModem(key, std::move(line)) {
  SetBanner(BannerOf(model));
  SetValue("MDMID", model == T75Model::T75 ? "7500012345" : "7510067890");
  SetValue("VERSION", model == T75Model::T75 ? "1.07" : "2.03");
  SetValue("PORT1", "9600,8,N,1,200,5000");
  SetValue("MODE", "ROUTER");
  SetValue("BAND", "2");
  SetValue("POWER", "10");
  SetValue("NETKEY", "tolva-net.01");
}

std::string T75Behaviour::BannerOf(T75Model model) {
  return model == T75Model::T75 ? "\r\nTOLVA-T75 READY\r\n" : "\r\nTOLVA-T75B READY\r\n";
}

void T75Behaviour::OnCommand(const std::string& command) {
  if (!Hear()) return;  // out of its configuration mode the modem does not listen
  if (command == "AT") return ReplyOk();
  if (command == "AT$SAVE") {
    saved_ = true;
    return ReplyOk();
  }
  static const TextPattern query(R"(AT\$([A-Z0-9]+)\?)");
  static const TextPattern setting(R"(AT\$([A-Z0-9]+)=(.*))");
  std::vector<std::string> parts;
  // parts holds the captured groups, so parts[0] is the name and, for a setting, parts[1] is the
  // value.
  if (query.MatchWhole(command, parts)) return Query(parts[0]);
  if (setting.MatchWhole(command, parts)) return Set(parts[0], parts[1]);
  // Any other command, including AT$ forms the patterns do not match, gets ERROR.
  ReplyError();
}

void T75Behaviour::Query(const std::string& name) {
  if (!HasValue(name)) return ReplyError();
  // The key is a text the modem gives in quotes (so an empty one is still a field).
  if (name == "NETKEY") return ReplyValue(name, "\"" + Value(name) + "\"");
  ReplyValue(name, Value(name));
}

// Only MODE, BAND, POWER, NETKEY and PORT1 can be set. Any other name, even one with a stored
// value such as MDMID, leaves taken false and gets ERROR. A refused value leaves the stored one
// unchanged.
void T75Behaviour::Set(const std::string& name, const std::string& value) {
  static const TextPattern mode("ROUTER|CANPROXY|RS485|MONITOR", TextPattern::Case::Sensitive);
  // Speed, data bits, parity, stop bits and two further numbers, as in the starting value
  // 9600,8,N,1,200,5000.
  static const TextPattern port("[0-9]+,[78],[NEO],[12],[0-9]+,[0-9]+", TextPattern::Case::Sensitive);
  static const TextPattern key("[A-Za-z0-9.-]{1,60}", TextPattern::Case::Sensitive);
  std::vector<std::string> unused;
  bool taken = false;
  if (name == "MODE") taken = mode.MatchWhole(value, unused);
  if (name == "BAND") taken = IsNumberIn(value, 1, 3);
  if (name == "POWER") taken = IsNumberIn(value, -16, 14);
  if (name == "NETKEY") taken = key.MatchWhole(value, unused);
  if (name == "PORT1") taken = port.MatchWhole(value, unused);
  if (!taken) return ReplyError();
  SetValue(name, value);
  ReplyOk();
}

}  // namespace tolva::sim
