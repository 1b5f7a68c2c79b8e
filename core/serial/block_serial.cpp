#include <algorithm>
#include <cerrno>

#include "core/serial/serial_port.h"

namespace tolva {

namespace {

// A device that streams text without ever closing its answer must not keep
// an exchange alive for ever: past this much collected text it has failed.
constexpr size_t kMaxAnswerBytes = 64 * 1024;
constexpr int kReadChunk = 256;

PortError NotOpenError() { return {EBADF, "The serial port is not open"}; }

// Time to put length bytes on the wire at baud, plus a second of slack.
int WriteTimeoutMs(int length, int baud) {
  const long long bitsOnWire = static_cast<long long>(length) * 11;
  return static_cast<int>(bitsOnWire * 1000 / std::max(baud, 1)) + 1000;
}

}  // namespace

BlockSerial::BlockSerial() = default;

BlockSerial::~BlockSerial() { Close(); }

void BlockSerial::Connect(const std::string& name) {
  Close();
  lastError_ = {};
  PortError error;
  auto backend = OpenPortBackend(name, error);
  if (!backend) {
    if (error.code == 0) error.code = ENODEV;
    lastError_ = error;
    return;
  }
  // A freshly opened port starts in a known line format: the last one, or
  // 115200 8N1 where this port cannot carry that (a pseudo-terminal has no 7 bits).
  if (!backend->Configure(format_, error)) {
    const LineFormat fallback;
    if (!backend->Configure(fallback, error)) {
      lastError_ = error;
      return;
    }
    format_ = fallback;
  }
  backend_ = std::move(backend);
  if (onStatus) onStatus(PortStatus::Connected);
}

void BlockSerial::Configure(int baud, int dataBits, char parity, int stopBits) {
  const LineFormat format{baud, dataBits, parity, stopBits};
  if (!backend_) {
    lastError_ = NotOpenError();
    return;
  }
  PortError error;
  if (!backend_->Configure(format, error)) {
    // The port keeps its last good format, and so does the next connect.
    lastError_ = error;
    return;
  }
  format_ = format;
  lastError_ = {};
}

void BlockSerial::Purge() {
  // When a CR ended the last line and nothing has come after it yet, its LF
  // may still be on the way: it must not start the next answer with an empty
  // line. Once a byte after the CR has arrived, that question is settled.
  if (pendingPos_ < pending_.size()) skipLf_ = false;
  pending_.clear();
  pendingPos_ = 0;
  if (backend_) backend_->Purge();
}

std::string BlockSerial::ATCommand(const std::string& command, bool& atResult) {
  atResult = false;
  std::string result;
  if (!backend_) {
    lastError_ = NotOpenError();
    return result;
  }
  lastError_ = {};
  const std::string sent = command + "\r";
  const int written = backend_->Write(reinterpret_cast<const uint8_t*>(sent.data()),
                                      static_cast<int>(sent.size()),
                                      std::max(atTimeoutMs_, WriteTimeoutMs(static_cast<int>(sent.size()), format_.baud)),
                                      lastError_);
  if (written != static_cast<int>(sent.size())) return result;

  std::string line;
  while (result.size() < kMaxAnswerBytes) {
    const bool complete = ReadLine(line, atTimeoutMs_);
    if (!complete) {
      // What arrived before the silence is still part of the answer.
      if (!line.empty()) result += line + "\r\n";
      return result;
    }
    if (line == command) continue;  // the echo
    result += line + "\r\n";
    if (line == "OK") {
      atResult = true;
      return result;
    }
    if (line == "ERROR") return result;
  }
  return result;
}

int BlockSerial::SendBuffer(const uint8_t* data, int length) {
  if (!backend_) {
    lastError_ = NotOpenError();
    return 0;
  }
  lastError_ = {};
  skipLf_ = false;
  if (length <= 0) return 0;
  const int written = backend_->Write(data, length, WriteTimeoutMs(length, format_.baud), lastError_);
  if (written < 0) return 0;
  if (written < length && lastError_.code == 0) lastError_ = {ETIMEDOUT, "Timed out while sending to the serial port"};
  return written;
}

int BlockSerial::RecvBuffer(uint8_t* buffer, int max, int timeoutMs) {
  if (!backend_) {
    lastError_ = NotOpenError();
    return 0;
  }
  lastError_ = {};
  skipLf_ = false;
  int received = 0;
  // Bytes read ahead by a line read come first.
  while (received < max && pendingPos_ < pending_.size()) buffer[received++] = pending_[pendingPos_++];
  while (received < max) {
    const int n = backend_->Read(buffer + received, max - received, timeoutMs, lastError_);
    if (n <= 0) break;
    received += n;
  }
  return received;
}

void BlockSerial::Close() {
  backend_.reset();
  pending_.clear();
  pendingPos_ = 0;
  skipLf_ = false;
}

int BlockSerial::ReadByte(int timeoutMs) {
  if (pendingPos_ >= pending_.size()) {
    pending_.resize(kReadChunk);
    pendingPos_ = 0;
    const int n = backend_->Read(pending_.data(), kReadChunk, timeoutMs, lastError_);
    pending_.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n <= 0) return -1;
  }
  return pending_[pendingPos_++];
}

bool BlockSerial::ReadLine(std::string& line, int timeoutMs) {
  line.clear();
  while (line.size() < kMaxAnswerBytes) {
    const int byte = ReadByte(timeoutMs);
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
