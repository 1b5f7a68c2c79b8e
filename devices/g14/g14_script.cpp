/*
 * Builds the command lists and values of the G14 / Enfora 1318 write and decides whether a planned
 * write is needed. NetworkProgrammingCommands fills a fixed sequence from the default profile and
 * the serial number, PppAuthOf and PcoCommand give the PPP login line, and FriendDeletion builds
 * the clearing command for one FRIEND entry. G14PortChoiceWritable checks a chosen format against
 * the character-format table, and G14WriteChangesNothing compares that choice and the profile with
 * what the last read left in the panel state.
 */
#include "devices/g14/g14_script.h"

#include "core/serial/secret_rules.h"

namespace tolva {

namespace {

// The PPP login and password go out in "AT%CGPCO=1,\"login,password\",1".
const SecretRegistration kSecrets{{"CGPCO"}};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
}  // namespace

std::vector<std::string> NetworkProgrammingCommands(const DefaultProfileRecord& profile,
                                                    const std::string& serialNumber) {
  // Either a login or a password alone selects AT%CGPPP=3.
  const bool authenticates = !profile.login.empty() || !profile.password.empty();
  const std::string destination = profile.word == "tolva" ? "0.0.0.0" : profile.server1;
  return {
      "AT%CGAATT=0,0",
      authenticates ? "AT%CGPPP=3" : "AT%CGPPP=0",
      "AT$AREG=2",
      "AT+CGDCONT=1,\"IP\"," + Quoted(profile.apn),
      "AT$HOSTIF=2",
      "AT$PADDST=" + Quoted(destination) + ",0",
      "AT$PADSRC=" + profile.tcpPort,
      "AT$PADBLK=512",
      "AT$PADTO=3",
      "AT$FRIEND=1,1," + Quoted(profile.server1),
      "AT$FRIEND=2,1," + Quoted(profile.server2),
      "AT$WAKEUP=2,5",
      "AT$ACKTM=8,15,0",
      "AT$MDMID=" + Quoted(serialNumber),
      "AT$PADCMD=0",
      "AT$ACTIVE=0",
      "AT$CONNTO=60",
      "AT$IDLETO=60",
      "AT$NETMON=5,2,10,1",
      "AT$STOATEV=1,AT$RESET",
      "AT$EVTIM1=45000",
      "AT$EVENT=5,1,12,1,1",
      "AT$EVENT=5,3,44,1,0",
      "AT$EVENT=6,1,11,1,1",
      "AT$EVENT=6,3,41,1,6",
  };
}

std::vector<std::string> IoEventCommands() {
  return {
      "AT$IOCFG=00000000",    "AT$IOGPA=00000000",    "AT$EVENT=90,1,9,1,1", "AT$EVENT=90,3,16,0,0",
      "AT$EVENT=91,1,9,5,5",  "AT$EVENT=91,3,16,0,0", "AT$EVENT=92,1,9,2,2", "AT$EVENT=92,3,32,1,0",
      "AT$EVENT=93,1,9,0,0",  "AT$EVENT=93,3,32,8,1", "AT$EVENT=94,1,9,3,4", "AT$EVENT=94,3,32,8,0",
      "AT$EVENT=95,1,11,1,1", "AT$EVENT=95,3,18,0,0", "AT$EVENT=96,1,11,0,0", "AT$EVENT=96,3,10,0,0",
  };
}

std::string PppAuthOf(const DefaultProfileRecord& profile) {
  // Both must be present; "0" is also the PppAuth value DecideModemState requires for a modem that
  // holds the profile.
  if (profile.login.empty() || profile.password.empty()) return "0";
  return profile.login + "," + profile.password;
}

// "user,secret" gives AT%CGPCO=1,"user,secret",1, and "0" gives AT%CGPCO=1,"0",1.
std::string PcoCommand(const std::string& pppAuth) { return "AT%CGPCO=1," + Quoted(pppAuth) + ",1"; }

std::string FriendDeletion(int entry) { return "AT$FRIEND=" + std::to_string(entry) + ",0,\"0.0.0.0\""; }

bool G14PortChoiceWritable(const G14PortChoice& choice) {
  constexpr int kHighestWritableSpeedIndex = 9;  // 115200
  TSetModem format;
  // Data and stop bits get no range check of their own: FindCharFormat compares them with the
  // table's 0 and 1, so -1 in either finds no format. The table is built anew on each call.
  return choice.SpeedIndex >= 0 && choice.SpeedIndex <= kHighestWritableSpeedIndex && choice.ParityIndex >= 0 &&
         choice.ParityIndex <= 2 && FindCharFormat(MakeCharFormats(), choice, format);
}

bool G14WriteChangesNothing(const G14PanelState& state, const DefaultProfileRecord& profile,
                            const G14PortChoice& choice) {
  const TReadSettingsG14& read = state.ReadSettings;
  // One differing port index, a modem state other than holding the profile, or flow control not
  // learnt off (the record's default) is enough to make the write go ahead.
  return state.ModemState == g14state::kHoldsProfile && PppAuthOf(profile) == "0" && read.FlowControlOff &&
         choice.SpeedIndex == read.SpeedIndex && choice.DataBitsIndex == read.DataBitsIndex &&
         choice.ParityIndex == read.ParityIndex && choice.StopBitsIndex == read.StopBitsIndex;
}

}  // namespace tolva
