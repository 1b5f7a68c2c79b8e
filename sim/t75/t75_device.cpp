#include "sim/t75/t75_device.h"

#include <regex>

namespace tolva::sim {

namespace {

bool IsNumberIn(const std::string& text, int low, int high) {
  static const std::regex number("^-?[0-9]{1,3}$");
  if (!std::regex_match(text, number)) return false;
  const int value = std::stoi(text);
  return value >= low && value <= high;
}

}  // namespace

T75Behaviour::T75Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, T75Model model)
    : SimDevice(key, std::move(line)) {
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

void T75Behaviour::Restart() {
  inConfig_ = true;
  heard_ = false;
  PowerOn();
}

void T75Behaviour::OnTick() {
  if (inConfig_ && heard_ && NowMs() - lastHeardMs_.load() > configWindowMs_.load()) inConfig_ = false;
}

void T75Behaviour::OnCommand(const std::string& command) {
  if (!inConfig_) return;  // out of its configuration mode the modem does not listen
  heard_ = true;
  lastHeardMs_ = NowMs();
  if (command == "AT") return ReplyOk();
  if (command == "AT$SAVE") {
    saved_ = true;
    return ReplyOk();
  }
  static const std::regex query("^AT\\$([A-Z0-9]+)\\?$", std::regex::icase);
  static const std::regex setting("^AT\\$([A-Z0-9]+)=(.*)$", std::regex::icase);
  std::smatch parts;
  if (std::regex_match(command, parts, query)) return Query(parts[1]);
  if (std::regex_match(command, parts, setting)) return Set(parts[1], parts[2]);
  ReplyError();
}

void T75Behaviour::Query(const std::string& name) {
  if (!HasValue(name)) return ReplyError();
  // The key is a text the modem gives in quotes (so an empty one is still a field).
  if (name == "NETKEY") return ReplyValue(name, "\"" + Value(name) + "\"");
  ReplyValue(name, Value(name));
}

void T75Behaviour::Set(const std::string& name, const std::string& value) {
  static const std::regex mode("^(ROUTER|CANPROXY|RS485|MONITOR)$");
  static const std::regex port("^[0-9]+,[78],[NEO],[12],[0-9]+,[0-9]+$");
  static const std::regex key("^[A-Za-z0-9.-]{1,60}$");
  bool taken = false;
  if (name == "MODE") taken = std::regex_match(value, mode);
  if (name == "BAND") taken = IsNumberIn(value, 1, 3);
  if (name == "POWER") taken = IsNumberIn(value, -16, 14);
  if (name == "NETKEY") taken = std::regex_match(value, key);
  if (name == "PORT1") taken = std::regex_match(value, port);
  if (!taken) return ReplyError();
  SetValue(name, value);
  ReplyOk();
}

}  // namespace tolva::sim
