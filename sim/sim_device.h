#pragma once
// The simulated-device framework: a device on the far end of a pseudo-terminal
// or of an in-process virtual cable, running on its own thread. It announces a
// ready banner when switched on, echoes commands, answers in the maker's
// layout and injects the faults a test names. Each family derives its
// device's behaviour from SimDevice and offers Simulated<Behaviour>.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/serial/serial_port.h"
#include "core/serial/virtual_port.h"

namespace tolva::sim {

// The device's end of a connection.
class DeviceLine {
 public:
  virtual ~DeviceLine() = default;
  // Waits up to timeoutMs for bytes; 0 on time-out, -1 when the line is gone.
  virtual int Read(uint8_t* buffer, int max, int timeoutMs) = 0;
  virtual void Write(const uint8_t* data, int length) = 0;
  // The line format the program set, where the line carries it (virtual cable).
  virtual std::optional<LineFormat> PcFormat() const = 0;
  // Whether the program's line format is the device's own, as far as the line
  // tells (a pseudo-terminal tells the speed, the stop bits and odd parity).
  virtual bool PcFormatMatches(const LineFormat& own) const {
    const std::optional<LineFormat> pc = PcFormat();
    return !pc || *pc == own;
  }
  // Pulls the plug.
  virtual void HangUp() = 0;
};

// The device side of a virtual cable.
std::unique_ptr<DeviceLine> MakeVirtualLine(std::shared_ptr<VirtualCable> cable);

// The master side of a new pseudo-terminal; slavePath receives the path the
// program opens. nullptr (and error) if no pseudo-terminal can be had.
std::unique_ptr<DeviceLine> MakePtyLine(std::string& slavePath, std::string& error);

// Faults a test asks for.
struct Faults {
  bool silent = false;         // answer nothing at all
  bool noEcho = false;         // do not echo commands
  int dripMs = 0;              // send every byte with this pause before it
  std::set<std::string> errorOn;     // commands (exact text, or a prefix ending in '*') answered "ERROR"
  std::set<std::string> silentOn;    // commands (same matching) left unanswered
  std::string garbageBefore;   // sent before every answer (may hold zero bytes)
  std::map<std::string, std::string> answerWith;  // commands (exact text) answered with exactly these bytes

  // Faults of the exchange: they begin with the first bytes the device receives
  // while it is on (no switching on pending, so after its banner) and hold for
  // any protocol, text or binary.
  bool silentAfterBanner = false;  // hear everything, answer nothing
  int hangUpAfterBytes = -1;       // >= 0: pull the plug after sending this many bytes
  int answerDripMs = 0;            // send every byte with this pause before it
  std::string answerInstead;       // answer whatever arrives with exactly these bytes
  int endlessEveryMs = -1;         // >= 0: after the first bytes heard, endlessPiece every so many ms, without end
  std::string endlessPiece = "0123456789";
};

template <class Behaviour>
class Simulated;

// A device's behaviour: the framework's line handling, faults, values and
// record of commands, with hooks a family fills in. It is used through
// Simulated<Behaviour>, which alone can construct one (the Passkey), so the
// device thread has always stopped before any part of a behaviour is destroyed.
class SimDevice {
 protected:
  class Passkey {
    Passkey() = default;
    template <class>
    friend class Simulated;
  };

 public:
  SimDevice(Passkey, std::unique_ptr<DeviceLine> line);
  virtual ~SimDevice();
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  void Start();  // starts the device thread
  void Stop();   // ends it (idempotent)

  // Switching on: the banner (may be empty for devices without one) is sent now, or after ms.
  void PowerOn();
  void PowerOnAfter(int ms);
  void SetBanner(const std::string& banner);
  // A banner sent exactly as given, without the CR LF framing (a recorded one).
  void SetBannerBytes(const std::string& bytes);
  // Waits until no switching on is pending: its banner (if any) has gone out.
  bool WaitUntilAnnounced(int timeoutMs) const;

  // Pulls the plug now.
  void HangUp();
  // Bytes the device has received, heard or not (for binary devices, which record no commands).
  long long BytesReceived() const { return bytesReceived_; }

  // Faults, values and the record of received commands (all thread-safe).
  void SetFaults(const Faults& faults);
  Faults GetFaults() const;
  void SetValue(const std::string& name, const std::string& value);
  std::string Value(const std::string& name) const;
  bool HasValue(const std::string& name) const;
  std::vector<std::string> Commands() const;
  // The same, each with the clock's milliseconds at which its CR arrived.
  std::vector<std::pair<long long, std::string>> TimedCommands() const;
  void ClearCommands();
  // Waits until a command satisfying pred has been recorded.
  bool WaitForCommand(const std::function<bool(const std::string&)>& pred, int timeoutMs) const;

  // Sends text or bytes now (honours dripMs).
  void Send(const std::string& bytes);
  void Send(const uint8_t* data, int length);
  // The maker's layouts.
  void ReplyValue(const std::string& name, const std::string& value);  // CRLF name: value CRLF CRLF OK CRLF
  void ReplyOk();     // CRLF OK CRLF
  void ReplyError();  // CRLF ERROR CRLF

  std::optional<LineFormat> PcFormat() const { return line_->PcFormat(); }
  bool PcFormatMatches(const LineFormat& own) const { return line_->PcFormatMatches(own); }

 protected:
  // A whole command line (without CR), after the echo. The default handles
  // "AT" (OK), "AT$NAME?" (the stored value or ERROR) and "AT$NAME=value".
  virtual void OnCommand(const std::string& command);
  // Raw bytes as they arrive; the default assembles lines (AssembleLine) and
  // hands each to HandleLine. Binary-protocol devices replace it.
  virtual void OnBytes(const uint8_t* data, int length);
  // Whether the device hears what the program sends (format-sensitive devices
  // compare PcFormat with their own). Bytes it cannot hear are dropped.
  virtual bool Hears() const { return true; }
  // Whether the device echoes this command line (unless the noEcho fault is set).
  virtual bool Echoes(const std::string& /*line*/) const { return true; }
  // Called about every 50 ms on the device thread (for timers such as leaving
  // the configuration mode).
  virtual void OnTick() {}

  // Takes bytes into the line being assembled up to and including the first
  // CR (an LF is ignored); returns how many it took and, when a CR ended the
  // line, sets line to it. Device thread only.
  int AssembleLine(const uint8_t* data, int length, std::optional<std::string>& line);
  // Echo, record, fault handling, then OnCommand.
  void HandleLine(const std::string& line);
  static bool MatchesRule(const std::set<std::string>& rules, const std::string& command);
  // Waits ms on the device thread; false (at once) when the device is being stopped.
  bool PauseMs(long long ms);
  // Milliseconds of the steady clock, for the devices' timers.
  static long long NowMs();

  mutable std::mutex mutex_;  // guards values_, commands_, faults_, banner_

 private:
  void Run();

  std::unique_ptr<DeviceLine> line_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::map<std::string, std::string> values_;
  std::vector<std::string> commands_;
  std::vector<long long> commandTimesMs_;  // one for each of commands_
  mutable std::condition_variable commandAdded_;
  mutable std::condition_variable announced_;
  Faults faults_;
  std::string banner_;
  bool bannerFramed_ = true;  // banner_ goes out between CR LFs
  std::string lineBuffer_;
  std::atomic<long long> powerOnAtMs_{-1};  // steady-clock ms at which to announce
  // The exchange faults: whether they have begun, and what they have sent.
  bool ExchangeFaultsOn() const { return armed_ && !sendingBanner_; }
  void WriteOut(const uint8_t* data, int length, int dripMs);
  std::atomic<bool> sendingBanner_{false};
  std::atomic<bool> armed_{false};
  std::atomic<bool> hungUp_{false};
  std::atomic<long long> sentWhileArmed_{0};
  std::atomic<long long> bytesReceived_{0};
};

// A device ready to use: Behaviour (a SimDevice) constructed with the rest of
// the arguments, whose thread stops before Behaviour's members are destroyed.
template <class Behaviour>
class Simulated final : public Behaviour {
 public:
  template <class... Args>
  explicit Simulated(Args&&... args) : Behaviour(typename SimDevice::Passkey(), std::forward<Args>(args)...) {}
  ~Simulated() override { this->Stop(); }
};

// The framework's own behaviour alone: "AT", "AT$NAME?" and "AT$NAME=value".
using PlainSimDevice = Simulated<SimDevice>;

// tolva-devsim: one entry per model name.
struct DevsimModel {
  std::string name;
  std::string description;
  // Builds the device on a line; the device is started and switched on by devsim.
  std::function<std::unique_ptr<SimDevice>(std::unique_ptr<DeviceLine>)> make;
};
void RegisterDevsimModel(DevsimModel model);
const std::vector<DevsimModel>& DevsimModels();

}  // namespace tolva::sim
