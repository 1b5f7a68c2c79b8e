/*
 * Maps change flags to the text members of TSettingsG27X and tells which SIM a flag belongs to. It
 * also compares firmware versions. Per-SIM flags are offsets from kFlagSim1 or kFlagSim2.
 */
#include "devices/g27x/settings_g27x.h"

namespace tolva::g27x {

namespace {
// One template serves both the const and the non-const TextFieldOf overload.
template <class Record, class Text>
Text* FieldOf(Record& s, int flag) {
  switch (flag) {
    case kFlagKeepAlive: return &s.KeepAlive;
    case kFlagCTimeout: return &s.CTimeout;
    case kFlagTcpPort1: return &s.Ports[0].TcpPort;
    case kFlagTcpPort2: return &s.Ports[1].TcpPort;
    default: break;
  }
  const int sim = SimOfFlag(flag);
  if (sim == 0) return nullptr;
  auto& card = s.Sims[sim - 1];
  // The offset inside the SIM block picks the item. For example, flag 17 belongs to SIM 2 at
  // offset 2, which is the password. Offset kSimPin gives nullptr.
  switch (flag - (sim == 1 ? kFlagSim1 : kFlagSim2)) {
    case kSimApn: return &card.Apn;
    case kSimLogin: return &card.Login;
    case kSimPassword: return &card.Password;
    case kSimTnet: return &card.TnetServer;
    case kSimSntp: return &card.SntpServer;
    case kSimTcp1: return &card.Tcp1;
    case kSimTcp2: return &card.Tcp2;
    case kSimTcp3: return &card.Tcp3;
    case kSimTcp4: return &card.Tcp4;
    default: return nullptr;
  }
}
}  // namespace

int SimOfFlag(int flag) {
  if (flag >= kFlagSim1 && flag < kFlagSim1 + kSimItemCount) return 1;
  if (flag >= kFlagSim2 && flag < kFlagSim2 + kSimItemCount) return 2;
  return 0;
}

std::string* TextFieldOf(TSettingsG27X& settings, int flag) {
  return FieldOf<TSettingsG27X, std::string>(settings, flag);
}

const std::string* TextFieldOf(const TSettingsG27X& settings, int flag) {
  return FieldOf<const TSettingsG27X, const std::string>(settings, flag);
}

// Equal versions give false. For example, {7,2,6,6434} is older than {7,2,6,6435}.
bool OlderThan(const VersionNumbers& version, const VersionNumbers& than) {
  for (size_t i = 0; i < version.size(); ++i) {
    if (version[i] != than[i]) return version[i] < than[i];
  }
  return false;
}

}  // namespace tolva::g27x
