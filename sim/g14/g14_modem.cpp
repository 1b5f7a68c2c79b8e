/*
 * Simulates a G14 or Enfora modem's AT command set on top of SimDevice, storing each setting as a
 * named value (APN, the FRIEND server entries, CGPPP, PADSRC, PCO, IFC and the signal readings).
 * OnCommand routes every command through Answer, which matches exact queries and prefixed setters
 * and hands anything else to SimDevice; an exception thrown while parsing becomes an ERROR reply.
 * The format the modem listens at is kept apart under formatLock_: AT+IPR and AT+ICF change it
 * only after OK has been sent, and Hears compares it with what the program set. An empty format
 * stands for automatic speed.
 */
#include "sim/g14/g14_modem.h"

#include "core/settings/port_codes.h"
#include "devices/g14/g14_records.h"

namespace tolva::sim {

namespace {

// Entries of the server list, numbered 1 to 10; AT$FRIEND= refuses any other number, and
// AT$FRIEND? lists all of them.
constexpr int kFriendCount = 10;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string FriendKey(int entry) { return "FRIEND" + std::to_string(entry); }

// Strips the quotes only when both ends are quotes, so a lone quote or a one-character string
// comes back unchanged.
std::string Unquoted(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

// Without an explicit serial, the kind picks its default serial number.
G14Behaviour::G14Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, ModemKind kind)
    : G14Behaviour(key, std::move(line), kind, kind == ModemKind::G14 ? kSimG14Serial : kSimEnforaSerial) {}

G14Behaviour::G14Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, ModemKind kind, const std::string& serial)
    : SimDevice(key, std::move(line)), kind_(kind) {
  // The G14 is built on the Enfora module and boots with the same text.
  SetBanner(std::string("\r\n") + kEnforaBootBanner + "\r\n");
  SetValue("CGSN", serial);
  // The defaults come from the same routine AT&F runs, so a new modem and a reset one start alike;
  // the serial and the signal readings lie outside that reset.
  FactoryReset();
  SetSignal("MTS RUS", "17,99", "010.020.030.040");
}

void G14Behaviour::SetLineFormat(const std::optional<LineFormat>& format) {
  std::lock_guard lock(formatLock_);
  format_ = format;
}

std::optional<LineFormat> G14Behaviour::ListensAt() const {
  std::lock_guard lock(formatLock_);
  return format_;
}

void G14Behaviour::SetNetwork(const std::string& apn, const std::string& server1, const std::string& server2,
                             const std::string& pppAuth, const std::string& tcpPort) {
  SetValue("APN", apn);
  SetValue(FriendKey(1), server1);
  SetValue(FriendKey(2), server2);
  SetValue("CGPPP", pppAuth);
  SetValue("PADSRC", tcpPort);
}

void G14Behaviour::SetFlowControl(const std::string& setting) { SetValue("IFC", setting); }

std::string G14Behaviour::FlowControl() const { return Value("IFC"); }

void G14Behaviour::SetSignal(const std::string& operatorName, const std::string& csq, const std::string& ip) {
  SetValue("COPS", operatorName);
  SetValue("CSQ", csq);
  SetValue("NETIP", ip);
}

void G14Behaviour::FactoryReset() {
  SetLineFormat(std::nullopt);
  SetValue("APN", "");
  for (int entry = 1; entry <= kFriendCount; ++entry) SetValue(FriendKey(entry), "");
  SetValue("CGPPP", "0");
  SetValue("PADSRC", "0");
  SetValue("PCO", "");
  SetFlowControl("2,2");
}

// A restart is a delayed power-on, with the banner following after restartMs.
void G14Behaviour::Restart(int restartMs) { PowerOnAfter(restartMs); }

// With a fixed format, the modem hears the program only when the format the program set on the
// line matches it, as PcFormatMatches judges.
bool G14Behaviour::Hears() const {
  const auto own = ListensAt();
  if (!own) return true;  // automatic speed hears any format
  return PcFormatMatches(*own);
}

void G14Behaviour::ReplyFriends() {
  std::string reply = "\r\n";
  for (int entry = 1; entry <= kFriendCount; ++entry) {
    const std::string server = Value(FriendKey(entry));
    reply += "$FRIEND: " + std::to_string(entry) + "," + (server.empty() ? "0" : "1") + "," +
             Quoted(server.empty() ? "0.0.0.0" : server) + "\r\n";
  }
  Send(reply + "\r\nOK\r\n");
}

// AT+IPR and AT+ICF take effect once their answer has gone out.
void G14Behaviour::ChangeFormatAfterReply(const std::string& command) {
  // The starting point is the format already fixed or, under automatic speed, the one the program
  // set on the line (defaults when that is unknown), so changing only the speed keeps the data
  // bits, stop bits and parity.
  const auto heard = PcFormat().value_or(LineFormat{});
  std::lock_guard lock(formatLock_);
  LineFormat next = format_.value_or(heard);
  if (command.starts_with("AT+IPR=")) {
    // A non-number throws, which OnCommand turns into ERROR; AT+IPR=0 returns the modem to
    // automatic speed.
    const int speed = std::stoi(command.substr(7));
    if (speed == 0) {
      format_.reset();
      return;
    }
    next.baud = speed;
  } else {
    // AT+ICF=code,parity (V.250: parity 0 odd, 1 even).
    const std::string args = command.substr(7);
    const size_t comma = args.find(',');
    const TSetModem format = GetCharFormat(MakeCharFormats(), std::stoi(args.substr(0, comma)));
    // Without a parity argument, even parity is assumed; AT+ICF=2,0 takes code 2's data and stop
    // bits and, when that code has parity, odd parity.
    const std::string parity = comma == std::string::npos ? "1" : args.substr(comma + 1);
    next.dataBits = IndexToBits(format.DataBitsIndex);
    next.stopBits = IndexToStop(format.StopBitsIndex);
    next.parity = format.HasParity ? (parity == "0" ? 'O' : 'E') : 'N';
  }
  format_ = next;
}

void G14Behaviour::OnCommand(const std::string& command) {
  try {
    Answer(command);
  } catch (const std::exception&) {  // a malformed number in the arguments
    ReplyError();
  }
}

void G14Behaviour::Answer(const std::string& command) {
  if (command == "AT+IPR?") {
    const auto own = ListensAt();
    // Automatic speed is reported as 0, the same value AT+IPR=0 selects.
    ReplyValue("+IPR", std::to_string(own ? own->baud : 0));
  } else if (command == "AT+CGSN") {
    Send("\r\n" + Value("CGSN") + "\r\n\r\nOK\r\n");
  } else if (command == "AT+CGDCONT?") {
    const std::string apn = Value("APN");
    // With no APN set, the query answers a bare OK with no +CGDCONT line.
    if (apn.empty()) ReplyOk();
    else ReplyValue("+CGDCONT", "1,\"IP\"," + Quoted(apn) + ",\"0.0.0.0\",0,0");
  } else if (command.starts_with("AT+CGDCONT=1,\"IP\",")) {
    // Everything after the prefix is the APN, quotes removed: AT+CGDCONT=1,"IP","inet" stores
    // inet.
    SetValue("APN", Unquoted(command.substr(18)));
    ReplyOk();
  } else if (command == "AT$FRIEND?") {
    ReplyFriends();
  } else if (command.starts_with("AT$FRIEND=")) {
    // entry,state,"address"
    const std::string args = command.substr(10);
    const size_t first = args.find(',');
    const size_t second = args.find(',', first + 1);
    const int entry = std::stoi(args.substr(0, first));
    const bool active = args.substr(first + 1, second - first - 1) == "1";
    // Numbers outside 1..10 answer ERROR before anything is stored; an inactive entry is stored
    // empty, which AT$FRIEND? reports as state 0.
    if (entry < 1 || entry > kFriendCount) return ReplyError();
    SetValue(FriendKey(entry), active ? Unquoted(args.substr(second + 1)) : "");
    ReplyOk();
  } else if (command == "AT%CGPPP?") {
    ReplyValue("%CGPPP", Value("CGPPP"));
  } else if (command.starts_with("AT%CGPPP=")) {
    SetValue("CGPPP", command.substr(9));
    ReplyOk();
  } else if (command == "AT$PADSRC?") {
    ReplyValue("$PADSRC", Value("PADSRC"));
  } else if (command.starts_with("AT$PADSRC=")) {
    const std::string port = command.substr(10);
    // Only a non-empty run of digits is accepted as the port.
    if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) return ReplyError();
    SetValue("PADSRC", port);
    ReplyOk();
  } else if (command.starts_with("AT%CGPCO=")) {
    SetValue("PCO", command.substr(9));
    ReplyOk();
  } else if (command == "AT&F") {
    // Sending OK before the reset means the answer goes out while the old line format still
    // applies.
    ReplyOk();
    FactoryReset();
  } else if (command == "AT$RESET") {
    Restart();  // before the answer, so the restart is under way once the program has it
    ReplyOk();
  } else if (command.starts_with("AT+IPR=") || command.starts_with("AT+ICF=")) {
    ReplyOk();
    ChangeFormatAfterReply(command);
  } else if (command == "AT+COPS?") {
    ReplyValue("+COPS", "0,0," + Quoted(Value("COPS")));
  } else if (command == "AT+CSQ") {
    ReplyValue("+CSQ", Value("CSQ"));
  } else if (command == "AT$NETIP?") {
    ReplyValue("$NETIP", Quoted(Value("NETIP")));
  } else if (command == "AT+IFC?") {
    ReplyValue("+IFC", FlowControl());
  } else if (command.starts_with("AT+IFC=")) {
    // Each direction 0..3 (V.250).
    const std::string args = command.substr(7);
    // Exactly one digit 0..3 on each side of a single comma, such as 2,2; anything else, spaces
    // included, is ERROR.
    const bool valid = args.size() == 3 && args[0] >= '0' && args[0] <= '3' && args[1] == ',' && args[2] >= '0' &&
                       args[2] <= '3';
    if (!valid) return ReplyError();
    SetFlowControl(args);
    ReplyOk();
  } else if (command == "AT&W" || command.starts_with("AT%CGAATT=")) {
    // These are acknowledged without storing anything.
    ReplyOk();
  } else {
    SimDevice::OnCommand(command);  // AT, AT$NAME? and AT$NAME=value
  }
}

}  // namespace tolva::sim
