#pragma once
// A simulated Vzljot ASSV030 adapter running its own firmware (switch П1:1
// OFF): it announces a ready banner of no known model, answers AT$MDMID?,
// AT$VZLVERSION and AT$VZLREAD, takes AT$VZLWRITE= and reports the network
// for the signal test.

#include <string>

#include "sim/sim_device.h"

namespace tolva::sim {

inline constexpr const char* kAssv030FwBanner = "\r\nREADY\r\n";
inline constexpr const char* kSimAssv030FwSerial = "8104123456";
inline constexpr const char* kSimAssv030FwForeignSerial = "7123";
inline constexpr const char* kSimAssv030FwVersion = "2.17";

class Assv030FirmwareBehaviour : public SimDevice {
 public:
  Assv030FirmwareBehaviour(Passkey key, std::unique_ptr<DeviceLine> line,
                           const std::string& serial = kSimAssv030FwSerial);

  // The settings AT$VZLREAD reports, as the adapter keeps them.
  void SetNetwork(const std::string& apn, const std::string& login, const std::string& password,
                  const std::string& server1);
  void SetPort(const std::string& baudrate, const std::string& charsize, const std::string& parity,
               const std::string& stop);
  // The whole AT$VZLREAD answer line, replacing the one built from the values.
  void SetSettingsLine(const std::string& line);
  std::string SettingsLine() const;
  // Operator name and the +CSQ value ("18,99").
  void SetSignal(const std::string& operatorName, const std::string& csq);

 protected:
  void OnCommand(const std::string& command) override;

 private:
  void ReplyLine(const std::string& line);
  bool TakePortSettings(const std::string& pairs);
};

using SimAssv030Firmware = Simulated<Assv030FirmwareBehaviour>;

// Adds "assv030fw" and "assv030fw-foreign" (a serial number not beginning
// with 8) to tolva-devsim.
void RegisterAssv030FwDevsimModels();

}  // namespace tolva::sim
