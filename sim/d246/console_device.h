#pragma once
// A simulated D246 console: identity, free space, drivers, abonents (names
// stored in Windows-1251), system log, and an XMODEM receiver for uploads.
// While idle it announces "TOLVA-D246 READY" twice a second.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/serial/clock.h"
#include "sim/sim_device.h"

namespace tolva::sim {

struct ConsoleDriver {
  std::string name;
  std::string sizeText;  // as the console lists it ("1234", or anything for a broken entry)
};

// One abonent as the console stores it; the name holds Windows-1251 bytes.
struct ConsoleAbonent {
  std::string name;
  std::string driver;
  std::string devId;
  std::string port;
  std::string params;
};

// How the XMODEM receiver behaves for the next uploads.
struct UploadBehaviour {
  bool invite = true;
  uint8_t invitation = 'C';   // 'C' for CRC packets, NAK (0x15) for checksum packets
  int inviteDelayMs = 0;      // invitation sent this long after "AT$UPLOAD="
  std::string garbageBefore;  // sent just before the invitation
  int nakBlock = 1;           // the block (counted from 1) refused ...
  int nakTimes = 0;           // ... this many times before it is acknowledged
  bool ackEot = true;
};

// What the receiver saw of the last upload.
struct UploadRecord {
  std::string name;
  std::vector<uint8_t> data;          // the accepted blocks' data, filling included
  std::vector<int> packetSizes;       // every packet received, in order
  std::vector<uint8_t> blockNumbers;  // of every packet received
  int badPackets = 0;                 // wrong complement, sum or CRC
  int eotCount = 0;
  int refusedForSpace = 0;            // sends of a block past the free space
  bool finished = false;              // EOT acknowledged
};

class ConsoleBehaviour : public SimDevice {
 public:
  static constexpr const char* kBanner = "TOLVA-D246 READY";

  ConsoleBehaviour(Passkey key, std::unique_ptr<DeviceLine> line);

  void SetIdentity(const std::string& modemId, const std::string& version, const std::string& freeSpace);
  void SetDrivers(const std::vector<ConsoleDriver>& drivers);
  std::vector<ConsoleDriver> Drivers() const;
  // name is UTF-8; it is stored in Windows-1251 like the console does.
  void SetAbonent(const std::string& key, const ConsoleAbonent& abonentUtf8);
  std::map<std::string, ConsoleAbonent> Abonents() const;  // names in Windows-1251
  void SetSysLog(const std::vector<std::string>& lines);
  void SetUploadBehaviour(const UploadBehaviour& behaviour);
  UploadRecord LastUpload() const;
  // Announce the banner while idle (on by default).
  void SetAnnouncing(bool on);

 protected:
  void OnCommand(const std::string& command) override;
  void OnBytes(const uint8_t* data, int length) override;
  bool Echoes(const std::string& line) const override;
  void OnTick() override;

 private:
  void OnUploadBytes(const uint8_t* data, int length);
  void ReplyLines(const std::vector<std::string>& lines);
  void Invite();
  bool AbonentCommand(const std::string& command);

  // Guarded by mutex_ (the framework's).
  std::string modemId_ = "246-00012-34567890";
  std::string version_ = "2.14";
  std::string freeSpace_ = "1536";
  std::vector<ConsoleDriver> drivers_;
  std::map<std::string, ConsoleAbonent> abonents_;
  std::vector<std::string> sysLog_;
  UploadBehaviour behaviour_;
  UploadRecord upload_;
  bool announcing_ = true;

  // Device thread only.
  bool inSession_ = false;
  bool uploading_ = false;
  bool crcUpload_ = false;
  std::vector<uint8_t> packet_;
  int nakLeft_ = 0;
  size_t uploadRoom_ = SIZE_MAX;  // bytes an upload may fill
  uint8_t expectedBlock_ = 1;
  int blockCounter_ = 1;
  std::string selectedKey_;
  bool selectedLoaded_ = false;
  ConsoleAbonent staged_;
  ClockTime lastHeard_ = TheClock().Now();
  ClockTime lastBanner_ = TheClock().Now() - std::chrono::seconds(1);
  ClockTime inviteAt_{};
  bool invitePending_ = false;
};

using ConsoleDevice = Simulated<ConsoleBehaviour>;

}  // namespace tolva::sim
