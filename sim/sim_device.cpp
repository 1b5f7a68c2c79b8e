#include "sim/sim_device.h"

#include <algorithm>
#include <chrono>

#include "core/serial/clock.h"

namespace tolva::sim {

namespace {

constexpr int kTickMs = 50;
// A line longer than this is noise, not a command; it is dropped.
constexpr size_t kMaxLine = 4096;

}  // namespace

long long SimDevice::NowMs() { return ClockNowMs(); }

SimDevice::SimDevice(Passkey, std::unique_ptr<DeviceLine> line) : line_(std::move(line)) {}

SimDevice::~SimDevice() { Stop(); }

void SimDevice::Start() {
  if (running_.exchange(true)) return;
  thread_ = StartCountedThread([this] { Run(); });
}

void SimDevice::Stop() {
  running_ = false;
  // The device thread notices at its next tick, which the clock may have to reach.
  if (thread_.joinable()) JoinOnClock(thread_);
}

void SimDevice::PowerOn() { powerOnAtMs_ = NowMs(); }

void SimDevice::PowerOnAfter(int ms) { powerOnAtMs_ = NowMs() + ms; }

bool SimDevice::WaitUntilAnnounced(int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return ClockWaitFor(announced_, lock, timeoutMs, [this] { return powerOnAtMs_ < 0; });
}

void SimDevice::SetBanner(const std::string& banner) {
  std::lock_guard lock(mutex_);
  banner_ = banner;
  bannerFramed_ = true;
}

void SimDevice::SetBannerBytes(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  banner_ = bytes;
  bannerFramed_ = false;
}

bool SimDevice::PauseMs(long long ms) {
  // In slices, so that a stop is noticed within a tick.
  while (ms > 0 && running_) {
    const long long slice = std::min<long long>(ms, kTickMs);
    ClockSleepFor(slice);
    ms -= slice;
  }
  return running_;
}

void SimDevice::HangUp() { line_->HangUp(); }

void SimDevice::SetFaults(const Faults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

Faults SimDevice::GetFaults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

void SimDevice::SetValue(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_[name] = value;
}

std::string SimDevice::Value(const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(name);
  return found == values_.end() ? std::string() : found->second;
}

bool SimDevice::HasValue(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return values_.count(name) != 0;
}

std::vector<std::string> SimDevice::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<std::pair<long long, std::string>> SimDevice::TimedCommands() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<long long, std::string>> timed;
  for (size_t i = 0; i < commands_.size(); ++i) timed.emplace_back(commandTimesMs_[i], commands_[i]);
  return timed;
}

void SimDevice::ClearCommands() {
  std::lock_guard lock(mutex_);
  commands_.clear();
  commandTimesMs_.clear();
}

bool SimDevice::WaitForCommand(const std::function<bool(const std::string&)>& pred, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return ClockWaitFor(commandAdded_, lock, timeoutMs, [&] {
    for (const auto& command : commands_) {
      if (pred(command)) return true;
    }
    return false;
  });
}

void SimDevice::Send(const std::string& bytes) {
  Send(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

void SimDevice::Send(const uint8_t* data, int length) {
  const Faults faults = GetFaults();
  if (faults.silent) return;  // also for devices with their own protocol, and for what they send on their own
  int dripMs = faults.dripMs;
  if (!ExchangeFaultsOn()) {
    WriteOut(data, length, dripMs);
    return;
  }
  if (faults.answerDripMs > 0) dripMs = faults.answerDripMs;
  if (faults.hangUpAfterBytes >= 0) {
    const long long left = faults.hangUpAfterBytes - sentWhileArmed_;
    if (left < length) {
      // The plug is pulled in the middle of what was being sent.
      if (left > 0) WriteOut(data, static_cast<int>(left), dripMs);
      sentWhileArmed_ += std::max<long long>(left, 0);
      if (!hungUp_.exchange(true)) line_->HangUp();
      return;
    }
  }
  sentWhileArmed_ += length;
  WriteOut(data, length, dripMs);
}

void SimDevice::WriteOut(const uint8_t* data, int length, int dripMs) {
  if (hungUp_) return;
  if (dripMs <= 0) {
    line_->Write(data, length);
    return;
  }
  for (int i = 0; i < length; ++i) {
    // A device being stopped does not finish a slow answer.
    if (!running_ && thread_.joinable()) return;
    ClockSleepFor(dripMs);
    line_->Write(data + i, 1);
  }
}

void SimDevice::ReplyValue(const std::string& name, const std::string& value) {
  Send("\r\n" + name + ": " + value + "\r\n\r\nOK\r\n");
}

void SimDevice::ReplyOk() { Send("\r\nOK\r\n"); }

void SimDevice::ReplyError() { Send("\r\nERROR\r\n"); }

void SimDevice::OnCommand(const std::string& command) {
  if (command == "AT") {
    ReplyOk();
    return;
  }
  if (command.rfind("AT$", 0) != 0 || command.size() <= 3) {
    ReplyError();
    return;
  }
  const std::string body = command.substr(3);
  if (body.back() == '?') {
    const std::string name = body.substr(0, body.size() - 1);
    if (HasValue(name)) {
      ReplyValue(name, Value(name));
    } else {
      ReplyError();
    }
    return;
  }
  const auto equals = body.find('=');
  if (equals == std::string::npos || equals == 0) {
    ReplyError();
    return;
  }
  SetValue(body.substr(0, equals), body.substr(equals + 1));
  ReplyOk();
}

int SimDevice::AssembleLine(const uint8_t* data, int length, std::optional<std::string>& line) {
  for (int i = 0; i < length; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\r') {
      line = std::move(lineBuffer_);
      lineBuffer_.clear();
      return i + 1;
    }
    // A terminal's LF after CR means nothing to a modem.
    if (c != '\n' && lineBuffer_.size() < kMaxLine) lineBuffer_ += c;
  }
  return length;
}

void SimDevice::OnBytes(const uint8_t* data, int length) {
  while (length > 0) {
    std::optional<std::string> line;
    const int taken = AssembleLine(data, length, line);
    data += taken;
    length -= taken;
    if (line) HandleLine(*line);
  }
}

void SimDevice::HandleLine(const std::string& line) {
  const Faults faults = GetFaults();
  // Tests see what was sent even to a device that keeps quiet.
  if (!line.empty()) {
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(line);
      commandTimesMs_.push_back(NowMs());
    }
    ClockNotify(commandAdded_);
  }
  if (faults.silent) return;
  // A modem echoes what it hears as it hears it: the command and its CR.
  if (!faults.noEcho && Echoes(line)) Send(line + "\r");
  if (line.empty() || MatchesRule(faults.silentOn, line)) return;
  if (!faults.garbageBefore.empty()) Send(faults.garbageBefore);
  if (const auto answer = faults.answerWith.find(line); answer != faults.answerWith.end()) {
    Send(answer->second);
    return;
  }
  if (MatchesRule(faults.errorOn, line)) {
    ReplyError();
    return;
  }
  OnCommand(line);
}

bool SimDevice::MatchesRule(const std::set<std::string>& rules, const std::string& command) {
  for (const auto& rule : rules) {
    if (!rule.empty() && rule.back() == '*') {
      if (command.compare(0, rule.size() - 1, rule, 0, rule.size() - 1) == 0) return true;
    } else if (rule == command) {
      return true;
    }
  }
  return false;
}

void SimDevice::Run() {
  uint8_t buffer[256];
  bool endless = false;  // sending text without end
  while (running_) {
    int waitMs = kTickMs;
    long long powerOnAt = powerOnAtMs_;
    if (powerOnAt >= 0) {
      const long long now = NowMs();
      // A PowerOn arriving meanwhile wins over the one being served.
      if (now >= powerOnAt && powerOnAtMs_.compare_exchange_strong(powerOnAt, -1)) {
        std::string banner;
        bool framed = true;
        Faults faults;
        {
          std::lock_guard lock(mutex_);
          banner = banner_;
          framed = bannerFramed_;
          faults = faults_;
        }
        if (!faults.silent && !banner.empty()) {
          sendingBanner_ = true;
          Send(faults.garbageBefore + (framed ? "\r\n" + banner + "\r\n" : banner));
          sendingBanner_ = false;
        }
        {
          std::lock_guard lock(mutex_);  // a waiter is either waiting or sees the change
        }
        ClockNotify(announced_);
      } else if (powerOnAt > now) {
        waitMs = static_cast<int>(std::min<long long>(kTickMs, powerOnAt - now));
      }
    }
    if (endless) waitMs = std::min(waitMs, std::max(GetFaults().endlessEveryMs, 1));
    const int n = line_->Read(buffer, sizeof(buffer), waitMs);
    if (n < 0) break;  // the line is gone: nothing more to hear
    const Faults faults = GetFaults();  // as they stand when the bytes have arrived
    if (n > 0) {
      bytesReceived_ += n;
      // What the program sends once the device is on begins the exchange.
      if (powerOnAtMs_ < 0) armed_ = true;
    }
    if (n > 0 && Hears()) {
      if (!ExchangeFaultsOn()) {
        OnBytes(buffer, n);
      } else if (faults.silentAfterBanner) {
        // heard, never answered
      } else if (!faults.answerInstead.empty()) {
        Send(faults.answerInstead);
      } else if (faults.endlessEveryMs >= 0) {
        endless = true;
      } else {
        OnBytes(buffer, n);
      }
    }
    if (endless && faults.endlessEveryMs >= 0 && !faults.endlessPiece.empty()) Send(faults.endlessPiece);
    OnTick();
  }
}

}  // namespace tolva::sim
