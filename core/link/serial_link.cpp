#include "core/link/serial_link.h"

#ifndef _WIN32
#include <poll.h>
#endif

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "core/link/answer_text.h"
#include "core/link/command_text.h"
#include "core/link/model_codes.h"
#include "core/serial/cancel_signal.h"
#include "core/serial/clock.h"
#include "core/settings/port_codes.h"

namespace tolva {

namespace {

constexpr int kBannerBufferSize = 65;
constexpr int kBannerTextSize = 64;
constexpr int kBannerTimeoutMs = 200;
constexpr int kBannerSettleMs = 10;

// Waits ms, or less when cancel is raised meanwhile.
void WaitUnlessCancelled(CancelSignal& cancel, int ms) {
#ifndef _WIN32
  // On the real clock one poll of the signal's pipe is the whole wait: the
  // banner wait pauses so before every look, for as long as the device is off.
  if (dynamic_cast<RealClock*>(&TheClock()) != nullptr && cancel.WaitFd() >= 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0 || cancel.Raised()) return;
      pollfd signal{cancel.WaitFd(), POLLIN, 0};
      const int ready = poll(&signal, 1, static_cast<int>(left));
      if (ready > 0 || (ready < 0 && errno != EINTR)) return;
    }
  }
#endif
  std::mutex mutex;
  std::condition_variable woken;
  const int waker = cancel.AddWaker([&] {
    std::lock_guard lock(mutex);
    ClockNotify(woken);
  });
  {
    std::unique_lock lock(mutex);
    ClockWaitFor(woken, lock, ms, [&] { return cancel.Raised(); });
  }
  cancel.RemoveWaker(waker);
}

constexpr const char* kEnforaReady = "AT-Command Interpreter ready";

struct BannerEntry {
  const char* text;
  int code;
};

// Searched in this order; the first that occurs anywhere wins.
constexpr BannerEntry kBanners[] = {
    {"TOLVA-G27 READY", banner::kG27},
    {"TOLVA-G27N READY", banner::kG27NanoShort},
    {"TOLVA-G27X READY", banner::kG27X},
    {"TOLVA-G27NANO READY", banner::kG27Nano},
    {kEnforaReady, banner::kEnfora},
    {"TOLVA-H48 READY", banner::kH48},
    {"TOLVA-VZLET_ASSV030 READY", banner::kAssv030},
    {"TOLVA-T75B READY", banner::kT75},
    {"TOLVA-T75 READY", banner::kT75},
    {"TOLVA-D246 READY", banner::kD246},
};

bool IsLatinLetterOrSpace(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' '; }

}  // namespace

int BannerCodeOf(const std::string& text) {
  for (const auto& entry : kBanners) {
    if (text.find(entry.text) != std::string::npos) return entry.code;
  }
  // Some other device of the maker: READY preceded only by characters that
  // are neither Latin letters nor spaces.
  size_t at = 0;
  while (at < text.size() && !IsLatinLetterOrSpace(text[at])) ++at;
  return text.compare(at, 5, "READY") == 0 ? banner::kOtherReady : banner::kNone;
}

SerialLink::SerialLink() {
  serialPort_.SetCancelSignal(cancel_);
  serialPort_.SetAtTimeout(1000);
  serialPort_.onStatus = [this](PortStatus status) { OnPortStatus(status); };
}

SerialLink::~SerialLink() {
  std::lock_guard lock(portLock_);
  serialPort_.Close();
}

void SerialLink::SetPortName(const std::string& name) {
  std::lock_guard lock(portLock_);
  // A port left open by a forced stop belongs to the old name: the next
  // opening must reach the port now chosen.
  if (name != portName_ && serialPort_.IsOpen()) {
    portConnected_ = false;
    serialPort_.Close();
  }
  portName_ = name;
}

std::string SerialLink::PortName() const {
  std::lock_guard lock(portLock_);
  return portName_;
}

void SerialLink::SetTrace(ExchangeTrace* trace) {
  std::lock_guard lock(portLock_);
  serialPort_.SetTrace(trace);
}

void SerialLink::OnPortStatus(PortStatus status) {
  if (status == PortStatus::Connected) portConnected_ = true;
}

// The signal is polled by the port's back end beside the device, so raising
// it wakes a blocked call without the port lock.
void SerialLink::InterruptExchanges() { cancel_->Raise(); }
void SerialLink::ResumeExchanges() { cancel_->Clear(); }
bool SerialLink::ExchangesInterrupted() const { return cancel_->Raised(); }

void SerialLink::KeepPortError() { lastError_ = serialPort_.LastPortError(); }

bool SerialLink::OpenPort() {
  std::lock_guard lock(portLock_);
  if (serialPort_.IsOpen()) {
    portConnected_ = true;
    return true;
  }
  portConnected_ = false;
  if (portName_.empty()) {
    lastError_ = {ENOENT, "No serial port chosen"};
    return false;
  }
  serialPort_.Connect(portName_);
  KeepPortError();
  if (lastError_.code != 0) return false;
  return portConnected_;
}

bool SerialLink::ConfigurePort(int speed, int dataBits, int stopBits, char parity) {
  std::lock_guard lock(portLock_);
  const char upper = (parity >= 'a' && parity <= 'z') ? static_cast<char>(parity - 'a' + 'A') : parity;
  const bool ok = serialPort_.Configure(speed, dataBits, upper, stopBits == 2 ? 2 : 1);
  KeepPortError();
  return ok;
}

bool SerialLink::ConfigurePortByIndex(int speedIndex, int bitsIndex, int stopIndex, int parityIndex) {
  const std::string parity = IndexToParity(parityIndex);
  return ConfigurePort(IndexToSpeed(speedIndex), IndexToBits(bitsIndex), IndexToStop(stopIndex),
                       parity.empty() ? 'n' : parity[0]);
}

bool SerialLink::ExchangeCommand(const std::string& command, int lineIndex, std::string& answer,
                                 int timeoutMs) {
  std::lock_guard lock(portLock_);
  answerLines_.clear();
  // A control character would end the command early and put whatever follows
  // it on the wire as a command of its own: nothing of it is sent.
  if (const auto at = FirstControlCharacter(command)) {
    lastError_ = {EINVAL, "The command holds a control character (code " +
                              std::to_string(static_cast<unsigned char>(command[*at])) + ") and was not sent"};
    answer.clear();
    return false;
  }
  serialPort_.SetAtTimeout(timeoutMs);
  // A port that cannot even discard its input has gone; nothing is sent.
  if (!serialPort_.Purge()) {
    KeepPortError();
    answer.clear();
    return false;
  }
  bool atResult = false;
  answer = serialPort_.ATCommand(command, atResult);
  KeepPortError();
  // No answer of the devices served comes near this; one that does is not
  // taken apart at all.
  for (const std::string& line : SplitLines(answer)) {
    if (line.size() > kMaxAnswerLineBytes) {
      lastError_ = {EMSGSIZE, "An answer line of the device is longer than " + std::to_string(kMaxAnswerLineBytes) +
                                  " bytes"};
      answer.clear();
      return false;
    }
  }
  // The Enfora 1318's start-up text counts as success whatever came with it.
  if (answer.find(kEnforaReady) != std::string::npos) {
    answer = kEnforaReady;
    return true;
  }
  if (!atResult) return false;
  answerLines_ = SplitLines(answer);
  const int count = static_cast<int>(answerLines_.size());
  if (lineIndex == -1) return count > 0;
  if (lineIndex >= 0 && lineIndex < count) {
    int index = lineIndex;
    if (answerLines_[index].empty() && index + 1 < count) ++index;
    answer = answerLines_[index];
    return answer != "ERROR";
  }
  answer.clear();
  return false;
}

int SerialLink::DetectModel() {
  std::lock_guard lock(portLock_);
  uint8_t buffer[kBannerBufferSize] = {};
  if (!serialPort_.Purge()) {
    KeepPortError();
    detectedModel_ = banner::kNone;
    return detectedModel_;
  }
  // The settle pause runs under the port lock: a stop request ends it at once
  // (and the receive below then fails at once as well).
  WaitUnlessCancelled(*cancel_, kBannerSettleMs);
  const int received = serialPort_.RecvBuffer(buffer, kBannerBufferSize, kBannerTimeoutMs);
  KeepPortError();
  if (received <= 0) {
    detectedModel_ = banner::kNone;
    return detectedModel_;
  }
  // Zero bytes would cut the text short.
  std::string text(kBannerTextSize, '\0');
  for (int i = 0; i < kBannerTextSize; ++i) text[i] = buffer[i] == 0 ? '\xFF' : static_cast<char>(buffer[i]);
  // Only what arrived counts; the rest of the cleared buffer reads as 0xFF, as zero bytes do.
  detectedModel_ = BannerCodeOf(text);
  return detectedModel_;
}

int SerialLink::ExchangeFrame(uint8_t* send, int sendLength, uint8_t* receive, int receiveMax,
                              int timeoutMs) {
  std::lock_guard lock(portLock_);
  const int sent = serialPort_.SendBuffer(send, sendLength);
  KeepPortError();
  if (sent < sendLength || lastError_.code != 0) return 0;
  if (receive == send) std::memset(receive, 0, static_cast<size_t>(receiveMax));
  const int received = serialPort_.RecvBuffer(receive, receiveMax, timeoutMs);
  KeepPortError();
  return received;
}

int SerialLink::ReceiveFrame(uint8_t* buffer, int max, int timeoutMs) {
  std::lock_guard lock(portLock_);
  const int received = serialPort_.RecvBuffer(buffer, max, timeoutMs);
  KeepPortError();
  return received;
}

void SerialLink::ClosePort() {
  std::lock_guard lock(portLock_);
  portConnected_ = false;
  serialPort_.Close();
}

bool SerialLink::PortConnected() const {
  std::lock_guard lock(portLock_);
  return portConnected_;
}

int SerialLink::DetectedModel() const {
  std::lock_guard lock(portLock_);
  return detectedModel_;
}

void SerialLink::SetDetectedModel(int code) {
  std::lock_guard lock(portLock_);
  detectedModel_ = code;
}

std::vector<std::string> SerialLink::AnswerLines() const {
  std::lock_guard lock(portLock_);
  return answerLines_;
}

PortError SerialLink::LastPortError() const {
  std::lock_guard lock(portLock_);
  return lastError_;
}

void SerialLink::SetLastPortError(const PortError& error) {
  std::lock_guard lock(portLock_);
  lastError_ = error;
}

}  // namespace tolva
