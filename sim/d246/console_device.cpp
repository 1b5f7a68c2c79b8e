/*
 * Simulates the console on top of SimDevice. OnBytes assembles input into lines, and OnCommand
 * answers identity, driver, log and upload commands from state guarded by mutex_. It passes any
 * other command to AbonentCommand, which handles selecting, loading, editing, saving and deleting
 * abonents. "AT$UPLOAD=" switches OnBytes over to OnUploadBytes, an XMODEM receiver that is shaped
 * by UploadBehaviour and records its outcome in UploadRecord. OnTick sends a delayed invitation,
 * ends idle sessions and uploads, and repeats the banner while neither is active. Session and
 * receiver fields are touched only on the device thread.
 */
#include "sim/d246/console_device.h"

#include <algorithm>

#include "core/link/answer_text.h"
#include "devices/d246/cp1251.h"
#include "devices/d246/xmodem.h"

namespace tolva::sim {
namespace {

namespace xm = tolva::d246::xmodem;

// One banner each 500 ms gives the twice-a-second announcement.
constexpr auto kBannerPeriod = std::chrono::milliseconds(500);
// A session the program left without "AT$EXIT" ends after this much silence
// (commands follow each other within about 100 ms) ...
constexpr auto kSessionIdle = std::chrono::milliseconds(400);
// ... an upload after this much (the sender waits up to 2 s for an answer).
constexpr auto kUploadIdle = std::chrono::seconds(3);
// Used by Echoes, by OnCommand's dispatch and to cut the file name off the command.
const std::string kUploadCommand = "AT$UPLOAD=";

// The room the reported free space (in kB) leaves; unlimited when it is no number.
size_t FreeBytes(const std::string& freeSpaceKb) {
  // Any other text, such as "1.5" or "-1", means no limit; allowing at most nine digits keeps
  // stoul from overflowing.
  if (freeSpaceKb.empty() || freeSpaceKb.size() > 9 ||
      freeSpaceKb.find_first_not_of("0123456789") != std::string::npos) {
    return SIZE_MAX;
  }
  // Example: "1536" gives 1536 * 1024 = 1,572,864 bytes, which is room for 12288 blocks of 128
  // bytes.
  return static_cast<size_t>(std::stoul(freeSpaceKb)) * 1024;
}

}  // namespace

ConsoleBehaviour::ConsoleBehaviour(Passkey key, std::unique_ptr<DeviceLine> line) : SimDevice(key, std::move(line)) {
  SetBanner("");  // the console announces itself on its own schedule (OnTick)
}

void ConsoleBehaviour::SetIdentity(const std::string& modemId, const std::string& version, const std::string& freeSpace) {
  std::lock_guard lock(mutex_);
  modemId_ = modemId;
  version_ = version;
  freeSpace_ = freeSpace;
}

void ConsoleBehaviour::SetDrivers(const std::vector<ConsoleDriver>& drivers) {
  std::lock_guard lock(mutex_);
  drivers_ = drivers;
}

std::vector<ConsoleDriver> ConsoleBehaviour::Drivers() const {
  std::lock_guard lock(mutex_);
  return drivers_;
}

void ConsoleBehaviour::SetAbonent(const std::string& key, const ConsoleAbonent& abonentUtf8) {
  ConsoleAbonent stored = abonentUtf8;
  // Only the name is converted, before the lock is taken; the key is stored as given.
  stored.name = d246::Utf8ToCp1251(abonentUtf8.name);
  std::lock_guard lock(mutex_);
  abonents_[key] = stored;
}

std::map<std::string, ConsoleAbonent> ConsoleBehaviour::Abonents() const {
  std::lock_guard lock(mutex_);
  return abonents_;
}

void ConsoleBehaviour::SetSysLog(const std::vector<std::string>& lines) {
  std::lock_guard lock(mutex_);
  sysLog_ = lines;
}

void ConsoleBehaviour::SetUploadBehaviour(const UploadBehaviour& behaviour) {
  std::lock_guard lock(mutex_);
  behaviour_ = behaviour;
}

UploadRecord ConsoleBehaviour::LastUpload() const {
  std::lock_guard lock(mutex_);
  return upload_;
}

void ConsoleBehaviour::SetAnnouncing(bool on) {
  std::lock_guard lock(mutex_);
  announcing_ = on;
}

void ConsoleBehaviour::OnTick() {
  const auto now = TheClock().Now();
  // A delayed invitation goes out on the first tick at or after inviteAt_.
  if (invitePending_ && now >= inviteAt_) {
    invitePending_ = false;
    Invite();
  }
  // The program went away mid-session or mid-upload.
  if (uploading_ && !invitePending_ && now - lastHeard_ > kUploadIdle) uploading_ = false;
  // The session cannot end while an upload is running. Once an upload ends by idling, this same
  // tick also ends the session, because 3 s is well past 400 ms.
  if (!uploading_ && inSession_ && now - lastHeard_ > kSessionIdle) inSession_ = false;
  bool announce;
  {
    std::lock_guard lock(mutex_);
    announce = announcing_;
  }
  // lastBanner_ starts a second in the past, so the first idle tick announces the banner at once.
  if (announce && !inSession_ && !uploading_ && now - lastBanner_ >= kBannerPeriod) {
    lastBanner_ = now;
    Send(std::string(kBanner) + "\r\n");
  }
}

void ConsoleBehaviour::OnBytes(const uint8_t* data, int length) {
  // Every byte, even line noise or upload data, restarts both idle timers.
  lastHeard_ = TheClock().Now();
  while (length > 0) {
    // An upload command switches the rest of the input over to the receiver.
    if (uploading_) {
      // The rest of this chunk goes to the receiver as well, including any bytes that arrived in
      // the same read as the upload command.
      OnUploadBytes(data, length);
      return;
    }
    std::optional<std::string> line;
    // AssembleLine reports how many bytes it consumed; the loop runs until the chunk is used up,
    // which may yield several lines.
    const int taken = AssembleLine(data, length, line);
    data += taken;
    length -= taken;
    if (!line) continue;
    // Any complete line opens a session, which silences the banner.
    inSession_ = true;
    HandleLine(*line);
  }
}

// The console does not echo the upload command: its next byte is the invitation.
bool ConsoleBehaviour::Echoes(const std::string& line) const { return !line.starts_with(kUploadCommand); }

void ConsoleBehaviour::ReplyLines(const std::vector<std::string>& lines) {
  std::string text = "\r\n";
  for (const auto& line : lines) text += line + "\r\n";
  // The answer is CRLF, each line ending in CRLF, a blank line, then OK; with no lines only the
  // blank line and OK remain.
  Send(text + "\r\nOK\r\n");
}

void ConsoleBehaviour::OnCommand(const std::string& command) {
  // Guarded fields are read under the lock, and each branch unlocks before it replies or hands the
  // command on.
  std::unique_lock lock(mutex_);
  if (command == "AT" || command == "AT$EXIT") {
    if (command == "AT$EXIT") inSession_ = false;
    lock.unlock();
    ReplyOk();
  } else if (command == "AT$MDMID?" || command == "AT$VERSION?" || command == "AT$FSPACE?") {
    // Cuts "AT$" and the trailing "?": "AT$FSPACE?" (10 characters) gives substr(3, 6), which is
    // "FSPACE".
    const std::string name = command.substr(3, command.size() - 4);
    const std::string value = name == "MDMID" ? modemId_ : name == "VERSION" ? version_ : freeSpace_;
    lock.unlock();
    ReplyValue(name, value);
  } else if (command == "AT$DRVLIST") {
    std::vector<std::string> lines;
    for (const auto& driver : drivers_) lines.push_back("DRIVER: " + driver.name + " " + driver.sizeText);
    lock.unlock();
    // An empty list answers with a bare OK instead of an empty block.
    lines.empty() ? ReplyOk() : ReplyLines(lines);
  } else if (command == "AT$ABLIST") {
    std::vector<std::string> lines;
    // Keys come in map order, so "1", "15", "2" are listed as strings, not as numbers.
    for (const auto& [key, abonent] : abonents_) lines.push_back("ABONENT: " + key);
    lock.unlock();
    lines.empty() ? ReplyOk() : ReplyLines(lines);
  } else if (command == "AT$SYSLOG") {
    const auto lines = sysLog_;
    lock.unlock();
    // The log is always sent as a block, so an empty log gives only the blank line and OK.
    ReplyLines(lines);
  } else if (command.starts_with("AT$REMOVE=")) {
    const std::string name = command.substr(10);
    const auto found = std::find_if(drivers_.begin(), drivers_.end(), [&](const ConsoleDriver& d) {
      const std::string upper = UpperAscii(d.name);
      // Only the driver name is uppercased: "AT$REMOVE=M23X" and "AT$REMOVE=M23X.BIN" both match
      // "m23x.bin", but "AT$REMOVE=m23x" does not.
      return upper == name || upper == name + ".BIN";
    });
    // An empty name is refused, and only the first matching driver is removed.
    const bool ok = !name.empty() && found != drivers_.end();
    if (ok) drivers_.erase(found);
    lock.unlock();
    ok ? ReplyOk() : ReplyError();
  } else if (command.starts_with(kUploadCommand)) {
    // Each upload resets the record, so LastUpload reports only the latest attempt.
    upload_ = UploadRecord{};
    upload_.name = command.substr(kUploadCommand.size());
    const UploadBehaviour behaviour = behaviour_;
    // The room is fixed once, from the free space reported when the upload begins.
    uploadRoom_ = FreeBytes(freeSpace_);
    lock.unlock();
    uploading_ = true;
    // The invitation byte chooses the mode: CRC packets carry two check bytes at 131 and 132,
    // checksum packets one byte at 131.
    crcUpload_ = behaviour.invitation == xm::kCrcInvitation;
    packet_.clear();
    expectedBlock_ = 1;
    blockCounter_ = 1;
    // Only block 1's NAKs are armed here; a later nakBlock is armed in OnUploadBytes once the
    // block before it is accepted.
    nakLeft_ = behaviour.nakBlock == 1 ? behaviour.nakTimes : 0;
    // Without an invitation the receiver stays in upload mode until OnTick ends it after 3 s of
    // silence.
    if (!behaviour.invite) return;
    invitePending_ = true;
    inviteAt_ = TheClock().Now() + std::chrono::milliseconds(behaviour.inviteDelayMs);
    // A zero delay invites at once, inside this command, instead of waiting for a tick.
    if (behaviour.inviteDelayMs == 0) {
      invitePending_ = false;
      Invite();
    }
  } else {
    lock.unlock();
    if (!AbonentCommand(command)) ReplyError();
  }
}

bool ConsoleBehaviour::AbonentCommand(const std::string& command) {
  std::unique_lock lock(mutex_);
  // The value is the rest of the command after the prefix and may be empty.
  auto valueOf = [&](const std::string& prefix) { return command.substr(prefix.size()); };
  if (command.starts_with("AT$ABONENT=")) {
    // Selecting a key clears the staged fields and requires a fresh AT$ABLOAD before AT$ABVIEW
    // answers.
    selectedKey_ = valueOf("AT$ABONENT=");
    selectedLoaded_ = false;
    staged_ = ConsoleAbonent{};
  } else if (command == "AT$ABLOAD") {
    const auto found = abonents_.find(selectedKey_);
    // Returning false makes OnCommand answer ERROR.
    if (selectedKey_.empty() || found == abonents_.end()) return false;
    staged_ = found->second;
    selectedLoaded_ = true;
  } else if (command == "AT$ABVIEW") {
    if (!selectedLoaded_) return false;
    const std::vector<std::string> lines = {"ABONENT: " + selectedKey_, "ABNAME: " + staged_.name,
                                            "ABDRIVER: " + staged_.driver, "ABDEVID: " + staged_.devId,
                                            "ABPORT: " + staged_.port,     "ABPARAMS: " + staged_.params};
    lock.unlock();
    ReplyLines(lines);
    return true;
  } else if (command.starts_with("AT$ABNAME=")) {
    // Edits change only staged_, even with no key selected; nothing is stored until AT$ABSAVE.
    staged_.name = valueOf("AT$ABNAME=");
  } else if (command.starts_with("AT$ABDRIVER=")) {
    staged_.driver = valueOf("AT$ABDRIVER=");
  } else if (command.starts_with("AT$ABDEVID=")) {
    staged_.devId = valueOf("AT$ABDEVID=");
  } else if (command.starts_with("AT$ABPORT=")) {
    staged_.port = valueOf("AT$ABPORT=");
  } else if (command.starts_with("AT$ABPARAMS=")) {
    staged_.params = valueOf("AT$ABPARAMS=");
  } else if (command == "AT$ABSAVE") {
    if (selectedKey_.empty()) return false;
    // Saving creates the abonent if the key is new. Without a prior AT$ABLOAD it stores only the
    // fields edited since selection, over blank ones.
    abonents_[selectedKey_] = staged_;
  } else if (command.starts_with("AT$ABDEL=")) {
    // Deletion goes by the given key and does not depend on the selection.
    if (abonents_.erase(valueOf("AT$ABDEL=")) == 0) return false;
  } else {
    return false;
  }
  lock.unlock();
  ReplyOk();
  return true;
}

void ConsoleBehaviour::Invite() {
  std::string garbage;
  {
    std::lock_guard lock(mutex_);
    // The text is copied under the lock and sent after it is released.
    garbage = behaviour_.garbageBefore;
  }
  if (!garbage.empty()) Send(garbage);
  const uint8_t invitation = crcUpload_ ? xm::kCrcInvitation : xm::kNak;
  Send(&invitation, 1);
}

void ConsoleBehaviour::OnUploadBytes(const uint8_t* data, int length) {
  const uint8_t ack = xm::kAck;
  const uint8_t nak = xm::kNak;
  const size_t packetSize = crcUpload_ ? xm::kCrcPacketSize : xm::kChecksumPacketSize;
  for (int i = 0; i < length; ++i) {
    // EOT counts only between packets; an EOT byte inside a packet is data.
    if (packet_.empty() && data[i] == xm::kEot) {
      bool ackEot;
      {
        std::lock_guard lock(mutex_);
        ++upload_.eotCount;
        ackEot = behaviour_.ackEot;
        if (ackEot) {
          upload_.finished = true;
          // A driver uploaded again under its name replaces the one listed.
          const ConsoleDriver uploaded{upload_.name, std::to_string(upload_.data.size())};
          const auto same = std::find_if(drivers_.begin(), drivers_.end(), [&](const ConsoleDriver& d) {
            return UpperAscii(d.name) == UpperAscii(uploaded.name);
          });
          if (same != drivers_.end()) {
            *same = uploaded;
          } else {
            drivers_.push_back(uploaded);
          }
        }
      }
      // With ackEot off the EOT is counted but not answered, and the upload stays on, so every EOT
      // the sender repeats adds to eotCount.
      if (ackEot) {
        uploading_ = false;
        inSession_ = true;
        Send(&ack, 1);
      }
      continue;
    }
    // Before a packet starts, every byte except SOH is dropped.
    if (packet_.empty() && data[i] != xm::kSoh) continue;  // line noise
    packet_.push_back(data[i]);
    // packet_ persists between calls, so a packet may arrive spread over several reads.
    if (packet_.size() < packetSize) continue;

    const uint8_t* block = packet_.data() + 3;
    // Byte 1 is the block number and byte 2 its complement; they must sum to 255 modulo 256, as in
    // 1 and 254.
    bool good = static_cast<uint8_t>(packet_[1] + packet_[2]) == 255;
    if (crcUpload_) {
      const uint16_t crc = xm::Crc16(block, xm::kBlockSize);
      // The CRC is sent high byte first.
      good = good && packet_[131] == (crc >> 8) && packet_[132] == (crc & 0xFF);
    } else {
      good = good && packet_[131] == xm::Checksum8(block, xm::kBlockSize);
    }
    bool accept = false;
    bool refused = false;
    int nakBlock = 0;
    int nakTimes = 0;
    {
      std::lock_guard lock(mutex_);
      upload_.packetSizes.push_back(static_cast<int>(packet_.size()));
      upload_.blockNumbers.push_back(packet_[1]);
      if (!good) ++upload_.badPackets;
      nakBlock = behaviour_.nakBlock;
      nakTimes = behaviour_.nakTimes;
      // A block that would not fit in the free space it reports is refused,
      // every time it is sent: the upload fails at that block.
      const bool fits = upload_.data.size() + xm::kBlockSize <= uploadRoom_;
      // Refusal applies only to the expected block; a resent earlier block is still acknowledged
      // as a duplicate.
      refused = good && !fits && packet_[1] == expectedBlock_;
      if (refused) ++upload_.refusedForSpace;
      if (good && fits && nakLeft_ == 0 && packet_[1] == expectedBlock_) {
        upload_.data.insert(upload_.data.end(), block, block + xm::kBlockSize);
        accept = true;
      }
    }
    // A good packet with any other block number, typically an earlier block sent again, is
    // acknowledged without storing its data.
    const bool duplicate = good && nakLeft_ == 0 && !accept && !refused;
    // Each good packet uses up one pending NAK: with nakBlock 1 and nakTimes 2, the first two
    // copies of block 1 get NAK and the third is accepted.
    if (good && nakLeft_ > 0) --nakLeft_;
    packet_.clear();
    if (accept) {
      expectedBlock_ = xm::NextBlockNumber(expectedBlock_);
      ++blockCounter_;
      // blockCounter_ counts without wrapping. After block n-1 is accepted it becomes n, and if n
      // is nakBlock the next good packets are refused nakTimes times.
      if (blockCounter_ == nakBlock) nakLeft_ = nakTimes;
    }
    // Bad packets and refused blocks get NAK; everything else gets ACK.
    Send(accept || duplicate ? &ack : &nak, 1);
  }
}

}  // namespace tolva::sim
