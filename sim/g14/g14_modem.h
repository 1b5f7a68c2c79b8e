#pragma once
// Simulated G14 and Enfora 1318 modems. Each listens at one line format (or,
// in the factory automatic-speed state, at any) and hears the program only
// when its port uses that format; connect them through the virtual cable so
// they see data bits and parity.

#include <mutex>
#include <optional>
#include <string>

#include "sim/sim_device.h"

namespace tolva::sim {

enum class ModemKind { G14, Enfora };

inline constexpr const char* kEnforaBootBanner = "AT-Command Interpreter ready";
inline constexpr const char* kSimG14Serial = "011526001234567";
inline constexpr const char* kSimEnforaSerial = "012207000765432";

class G14Behaviour : public SimDevice {
 public:
  G14Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, ModemKind kind);
  G14Behaviour(Passkey key, std::unique_ptr<DeviceLine> line, ModemKind kind, const std::string& serial);

  // nullopt: the factory automatic speed ("+IPR: 0").
  void SetLineFormat(const std::optional<LineFormat>& format);
  std::optional<LineFormat> ListensAt() const;

  // The network configuration the read looks at.
  void SetNetwork(const std::string& apn, const std::string& server1, const std::string& server2,
                  const std::string& pppAuth, const std::string& tcpPort);
  // Flow control as AT+IFC? tells it ("0,0": off; the factory's "2,2": RTS/CTS).
  void SetFlowControl(const std::string& setting);
  std::string FlowControl() const;
  // Signal answers: operator, the +CSQ value ("17,99") and the IP address.
  void SetSignal(const std::string& operatorName, const std::string& csq, const std::string& ip);
  // Back to the factory: automatic speed, empty network configuration.
  void FactoryReset();
  // Restarts: deaf for restartMs, then announces the boot banner.
  void Restart(int restartMs = 100);

  ModemKind Kind() const { return kind_; }

 protected:
  void OnCommand(const std::string& command) override;
  bool Hears() const override;

 private:
  void Answer(const std::string& command);
  void ReplyFriends();
  void ChangeFormatAfterReply(const std::string& command);

  const ModemKind kind_;
  mutable std::mutex formatLock_;
  std::optional<LineFormat> format_;  // nullopt: automatic
};

using SimG14Modem = Simulated<G14Behaviour>;

}  // namespace tolva::sim
