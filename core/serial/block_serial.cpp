#include <algorithm>
#include <cerrno>

#include "core/serial/serial_port.h"

namespace tolva {

namespace {

// A device that streams text without ever closing its answer must not keep
// an exchange alive for ever: past this much collected text it has failed.
constexpr size_t kMaxAnswerBytes = 64 * 1024;
constexpr int kReadChunk = 256;
// Far more than any answer of the devices served but the console's system
// log, and that one comes at 115200 bit/s under a 5 s time-out.
constexpr int kLongestAnswerBytes = 4096;

PortError NotOpenError() { return {EBADF, "The serial port is not open"}; }

std::string FormatName(const LineFormat& format) {
  return std::to_string(format.baud) + " " + std::to_string(format.dataBits) + format.parity +
         std::to_string(format.stopBits);
}

// Time length bytes take on the wire at baud (11 bits a character: start,
// 8 data, parity, stop), rounded up.
long long WireMs(long long length, int baud) {
  return (length * 11 * 1000 + std::max(baud, 1) - 1) / std::max(baud, 1);
}

// Time to put length bytes on the wire at baud, plus a second of slack.
int WriteTimeoutMs(int length, int baud) { return static_cast<int>(WireMs(length, baud)) + 1000; }

int ClampMs(long long ms) { return static_cast<int>(std::min<long long>(ms, 24LL * 3600 * 1000)); }

}  // namespace

// The silence time-out restarts with every byte, so on its own it never ends
// an answer from a device that keeps sending. Twice the time-out leaves the
// device its thinking time at the start and a pause inside the answer; the
// wire time of the longest answer we expect covers the answer itself at slow
// line speeds. Past that the device is streaming, not answering.
int BlockSerial::AnswerDeadlineMs(int atTimeoutMs, int baud) {
  return ClampMs(2LL * std::max(atTimeoutMs, 0) + WireMs(kLongestAnswerBytes, baud));
}

// The same reasoning for a receive of at most max bytes.
int BlockSerial::ReceiveCapMs(int max, int timeoutMs, int baud) {
  return ClampMs(2LL * std::max(timeoutMs, 0) + WireMs(std::max(max, 0), baud));
}

bool BlockSerial::FinalFailureLine(const std::string& line) {
  static constexpr const char* kWholeLines[] = {"NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"};
  for (const char* whole : kWholeLines) {
    if (line == whole) return true;
  }
  return line.rfind("+CME ERROR:", 0) == 0 || line.rfind("+CMS ERROR:", 0) == 0;
}

BlockSerial::BlockSerial() : cancel_(std::make_shared<CancelSignal>()) {}

void BlockSerial::SetCancelSignal(std::shared_ptr<CancelSignal> cancel) {
  // Takes effect at the next connect: the open back end keeps the one it was opened with.
  if (cancel) cancel_ = std::move(cancel);
}

bool BlockSerial::Ready() {
  if (cancel_->Raised()) {
    lastError_ = CancelledError();
    return false;
  }
  if (!backend_) {
    lastError_ = NotOpenError();
    return false;
  }
  return true;
}

BlockSerial::~BlockSerial() { Close(); }

void BlockSerial::Connect(const std::string& name) {
  Close();
  lastError_ = {};
  PortError error;
  auto backend = OpenPortBackend(name, cancel_, error);
  if (!backend) {
    if (error.code == 0) error.code = ENODEV;
    lastError_ = error;
    TraceEvent("cannot open " + name);
    TraceError();
    return;
  }
  // A freshly opened port starts in a known line format: the last one, or
  // 115200 8N1 where this port cannot carry that (a pseudo-terminal has no 7 bits).
  if (!backend->Configure(format_, error)) {
    const LineFormat fallback;
    if (!backend->Configure(fallback, error)) {
      lastError_ = error;
      TraceError();
      return;
    }
    format_ = fallback;
  }
  backend_ = std::move(backend);
  portName_ = name;
  sentMask_.Reset();
  receivedMask_.Reset();
  TraceEvent("opened " + name + " " + FormatName(format_));
  if (onStatus) onStatus(PortStatus::Connected);
}

bool BlockSerial::Configure(int baud, int dataBits, char parity, int stopBits) {
  const LineFormat format{baud, dataBits, parity, stopBits};
  if (!Ready()) return false;
  PortError error;
  if (!backend_->Configure(format, error)) {
    // The port keeps its last good format, and so does the next connect.
    lastError_ = error;
    TraceError();
    return false;
  }
  if (!(format == format_)) TraceEvent("format " + FormatName(format));
  format_ = format;
  lastError_ = {};
  return true;
}

bool BlockSerial::Purge() {
  // When a CR ended the last line and nothing has come after it yet, its LF
  // may still be on the way: it must not start the next answer with an empty
  // line. Once a byte after the CR has arrived, that question is settled.
  if (pendingPos_ < pending_.size()) skipLf_ = false;
  pending_.clear();
  pendingPos_ = 0;
  if (!backend_) return true;
  PortError error;
  if (!backend_->Purge(error)) {
    lastError_ = error;
    TraceEvent("purge failed: " + error.text);
    return false;
  }
  TraceEvent("purge");
  return true;
}

std::string BlockSerial::ATCommand(const std::string& command, bool& atResult) {
  atResult = false;
  std::string result;
  if (!Ready()) return result;
  lastError_ = {};
  const std::string sent = command + "\r";
  const int sentLength = static_cast<int>(sent.size());
  const int written =
      backend_->Write(reinterpret_cast<const uint8_t*>(sent.data()), sentLength,
                      DeadlineAfter(std::max(atTimeoutMs_, WriteTimeoutMs(sentLength, format_.baud))), lastError_);
  TraceChunk(TraceDirection::Sent, reinterpret_cast<const uint8_t*>(sent.data()), written);
  if (written != sentLength) {
    if (written >= 0 && lastError_.code == 0) lastError_ = {ETIMEDOUT, "Timed out while sending to the serial port"};
    TraceError();
    return result;
  }

  const Deadline overall = DeadlineAfter(AnswerDeadlineMs(atTimeoutMs_, format_.baud));
  std::string line;
  while (result.size() < kMaxAnswerBytes) {
    const bool complete = ReadLine(line, atTimeoutMs_, overall);
    if (!complete) {
      // What arrived before the silence is still part of the answer.
      if (!line.empty()) result += line + "\r\n";
      TraceError();
      return result;
    }
    if (line == command) continue;  // the echo
    result += line + "\r\n";
    if (line == "OK") {
      atResult = true;
      return result;
    }
    if (line == "ERROR" || FinalFailureLine(line)) return result;
  }
  lastError_ = {EMSGSIZE, "The device's answer went on past " + std::to_string(kMaxAnswerBytes / 1024) + " KiB"};
  TraceError();
  return result;
}

int BlockSerial::SendBuffer(const uint8_t* data, int length) {
  if (!Ready()) return 0;
  lastError_ = {};
  skipLf_ = false;
  if (length <= 0) return 0;
  const int written = backend_->Write(data, length, DeadlineAfter(WriteTimeoutMs(length, format_.baud)), lastError_);
  TraceChunk(TraceDirection::Sent, data, written);
  if (written < 0) {
    TraceError();
    return 0;
  }
  if (written < length && lastError_.code == 0) lastError_ = {ETIMEDOUT, "Timed out while sending to the serial port"};
  TraceError();
  return written;
}

int BlockSerial::RecvBuffer(uint8_t* buffer, int max, int timeoutMs) {
  if (!Ready()) return 0;
  lastError_ = {};
  skipLf_ = false;
  int received = 0;
  // Bytes read ahead by a line read come first.
  while (received < max && pendingPos_ < pending_.size()) buffer[received++] = pending_[pendingPos_++];
  const Deadline cap = DeadlineAfter(ReceiveCapMs(max, timeoutMs, format_.baud));
  while (received < max) {
    const Deadline silence = DeadlineAfter(timeoutMs);
    const int n = backend_->Read(buffer + received, max - received, std::min(silence, cap), lastError_);
    TraceChunk(TraceDirection::Received, buffer + received, n);
    if (n < 0) break;
    if (n == 0) {
      if (cap < silence) lastError_ = {ETIMEDOUT, "The device kept sending past the receive's time limit"};
      break;
    }
    received += n;
  }
  TraceError();
  return received;
}

void BlockSerial::Close() {
  if (backend_) TraceEvent("closed " + portName_);
  backend_.reset();
  pending_.clear();
  pendingPos_ = 0;
  skipLf_ = false;
}

int BlockSerial::ReadByte(int silenceMs, Deadline overall) {
  if (pendingPos_ >= pending_.size()) {
    pending_.resize(kReadChunk);
    pendingPos_ = 0;
    const Deadline silence = DeadlineAfter(silenceMs);
    const int n = backend_->Read(pending_.data(), kReadChunk, std::min(silence, overall), lastError_);
    TraceChunk(TraceDirection::Received, pending_.data(), n);
    pending_.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n == 0 && overall < silence) lastError_ = {ETIMEDOUT, "The device kept sending past the answer's time limit"};
    if (n <= 0) return -1;
  }
  return pending_[pendingPos_++];
}

void BlockSerial::TraceChunk(TraceDirection direction, const uint8_t* data, int length) {
  if (length <= 0) return;
  const std::string bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  StreamSecretMask& mask = direction == TraceDirection::Sent ? sentMask_ : receivedMask_;
  Trace().Append(direction, mask.Next(bytes));
}

void BlockSerial::TraceEvent(const std::string& text) { Trace().AppendEvent(text); }

void BlockSerial::TraceError() {
  if (lastError_.code == 0) return;
  TraceEvent("error " + std::to_string(lastError_.code) + ": " + lastError_.text);
}

bool BlockSerial::ReadLine(std::string& line, int silenceMs, Deadline overall) {
  line.clear();
  while (line.size() < kMaxAnswerBytes) {
    const int byte = ReadByte(silenceMs, overall);
    if (byte < 0) return false;
    const bool lfAfterCr = skipLf_ && byte == '\n';
    skipLf_ = false;
    if (lfAfterCr) continue;
    if (byte == '\r' || byte == '\n') {
      skipLf_ = byte == '\r';
      return true;
    }
    line += static_cast<char>(byte);
  }
  return true;
}

}  // namespace tolva
