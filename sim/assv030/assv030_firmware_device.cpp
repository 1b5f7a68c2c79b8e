/*
 * Simulates the adapter's own firmware on top of SimDevice's value store. The constructor seeds
 * the store with a serial, version, network, port and signal values, and OnCommand answers a fixed
 * set of AT commands from it. AT$VZLREAD reports either a whole line set by SetSettingsLine or one
 * built from the eight settings. AT$VZLWRITE= writes the four port values only when
 * TakePortSettings accepts every pair. Each network or port setter empties "LINE", so the built
 * line is reported again afterwards.
 */
#include "sim/assv030/assv030_firmware_device.h"

#include <vector>

#include "core/link/answer_text.h"

namespace tolva::sim {

namespace {

// The order is binding: TakePortSettings requires item i to begin with kPortNames[i] followed by
// "=", so pairs in any other order are refused.
const char* const kPortNames[] = {"baudrate", "charsize", "parity", "stop"};

}  // namespace

Assv030FirmwareBehaviour::Assv030FirmwareBehaviour(Passkey key, std::unique_ptr<DeviceLine> line,
                                                   const std::string& serial)
    : SimDevice(key, std::move(line)) {
  SetBanner(kAssv030FwBanner);
  SetValue("MDMID", serial);
  SetValue("VZLVERSION", kSimAssv030FwVersion);
  SetNetwork("internet.mts.ru", "mts", "mts", "010.000.005.077:6502");
  SetPort("9600", "8", "n", "1");
  SetSignal("MTS RUS", "18,99");
}

void Assv030FirmwareBehaviour::SetNetwork(const std::string& apn, const std::string& login,
                                          const std::string& password, const std::string& server1) {
  SetValue("apn", apn);
  SetValue("login", login);
  SetValue("password", password);
  SetValue("server1", server1);
  // Emptying "LINE" drops any line set through SetSettingsLine, so SettingsLine builds the answer
  // from the new values.
  SetValue("LINE", "");
}

void Assv030FirmwareBehaviour::SetPort(const std::string& baudrate, const std::string& charsize,
                                       const std::string& parity, const std::string& stop) {
  SetValue("baudrate", baudrate);
  SetValue("charsize", charsize);
  SetValue("parity", parity);
  SetValue("stop", stop);
  SetValue("LINE", "");
}

void Assv030FirmwareBehaviour::SetSettingsLine(const std::string& line) { SetValue("LINE", line); }

std::string Assv030FirmwareBehaviour::SettingsLine() const {
  const std::string own = Value("LINE");
  // An empty "LINE" means no override, so calling SetSettingsLine("") also falls back to the built
  // line.
  if (!own.empty()) return own;
  std::string line;
  for (const char* name : {"apn", "login", "password", "server1", "baudrate", "charsize", "parity", "stop"}) {
    // A comma goes before every pair but the first; with the default port this ends in
    // ",baudrate=9600,charsize=8,parity=n,stop=1".
    line += (line.empty() ? "" : ",") + std::string(name) + "=" + Value(name);
  }
  return line;
}

void Assv030FirmwareBehaviour::SetSignal(const std::string& operatorName, const std::string& csq) {
  SetValue("COPS", operatorName);
  SetValue("CSQ", csq);
}

// The value sits between CRLFs and is followed by a blank line and then OK.
void Assv030FirmwareBehaviour::ReplyLine(const std::string& line) { Send("\r\n" + line + "\r\n\r\nOK\r\n"); }

// baudrate=..,charsize=..,parity=..,stop=..: all four, each once, or nothing changes.
bool Assv030FirmwareBehaviour::TakePortSettings(const std::string& pairs) {
  const std::vector<std::string> items = SplitAt(pairs, ',');
  // Exactly four comma-separated items are needed: "baudrate=9600,charsize=8,parity=N" gives three
  // and is refused, and so is any value that contains a comma.
  if (items.size() != 4) return false;
  std::string values[4];
  for (size_t i = 0; i < 4; ++i) {
    const std::string prefix = std::string(kPortNames[i]) + "=";
    // Each item must carry its own name in its own place and a non-empty value, so "stop=" is
    // refused.
    if (!items[i].starts_with(prefix) || items[i].size() == prefix.size()) return false;
    values[i] = items[i].substr(prefix.size());
  }
  // Parity is lowercased ("N" is stored as "n"), while the other values are kept as sent.
  SetPort(values[0], values[1], LowerAscii(values[2]), values[3]);
  return true;
}

void Assv030FirmwareBehaviour::OnCommand(const std::string& command) {
  if (command == "AT$MDMID?") {
    ReplyLine(Value("MDMID"));
  } else if (command == "AT$VZLVERSION") {
    ReplyLine(Value("VZLVERSION"));
  } else if (command == "AT$VZLREAD") {
    ReplyLine(SettingsLine());
  } else if (command.starts_with("AT$VZLWRITE=")) {
    // substr(12) cuts off the 12-character "AT$VZLWRITE=" prefix.
    if (TakePortSettings(command.substr(12))) ReplyOk();
    else ReplyError();
  } else if (command == "AT+COPS?") {
    // The operator name is quoted as the third field, after "0,0,".
    ReplyValue("+COPS", "0,0,\"" + Value("COPS") + "\"");
  } else if (command == "AT+CSQ") {
    ReplyValue("+CSQ", Value("CSQ"));
  } else if (command == "AT") {
    ReplyOk();
  } else {
    ReplyError();  // this firmware knows no other commands
  }
}

void RegisterAssv030FwDevsimModels() {
  RegisterDevsimModel({"assv030fw", "Vzljot ASSV030 running its own firmware (generic READY banner, serial 8...)",
                       [](std::unique_ptr<DeviceLine> line) -> std::unique_ptr<SimDevice> {
                         return std::make_unique<SimAssv030Firmware>(std::move(line));
                       }});
  RegisterDevsimModel({"assv030fw-foreign", "as assv030fw, but its serial number does not begin with 8",
                       [](std::unique_ptr<DeviceLine> line) -> std::unique_ptr<SimDevice> {
                         return std::make_unique<SimAssv030Firmware>(std::move(line),
                                                                     kSimAssv030FwForeignSerial);
                       }});
}

}  // namespace tolva::sim
