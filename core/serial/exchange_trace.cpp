/*
 * Keeps a fixed-size ring of the latest traced chunks, each with a sequence number and
 * microseconds since the last "opened" event, and can pass each new entry to a sink. It also
 * formats entries into the log lines that the log reader parses back. Append holds the sink lock
 * across recording and forwarding, but holds the ring lock only while writing the slot. Since,
 * Size, LastSequence and Clear therefore wait only for that copy.
 */
#include "core/serial/exchange_trace.h"

#include <cstdio>

#include "core/serial/clock.h"

namespace tolva {

// A capacity of 0 becomes 1, so the modulo in Append and Since never divides by zero.
ExchangeTrace::ExchangeTrace(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity), ring_(capacity_) {}

void ExchangeTrace::Append(TraceDirection direction, const std::string& bytes) {
  if (!Enabled()) return;
  // The sink's lock is taken first and held throughout, so that entries reach
  // the sink in sequence order; readers of the ring wait only for the copy.
  std::lock_guard sinkLock(sinkMutex_);
  const ClockTime now = TheClock().Now();
  TraceEntry copy;
  {
    std::lock_guard lock(mutex_);
    // An opened port starts an operation: times count from there.
    if (direction == TraceDirection::Event && bytes.rfind("opened", 0) == 0) opened_ = now;
    // Before any "opened" event, the first entry starts the count at 0.
    if (opened_ == std::chrono::steady_clock::time_point{}) opened_ = now;
    TraceEntry& entry = ring_[next_];
    entry.sequence = ++sequence_;
    entry.time = now;
    entry.sinceOpenUs = std::chrono::duration_cast<std::chrono::microseconds>(now - opened_).count();
    entry.direction = direction;
    // assign reuses the slot's storage: a full ring allocates nothing more.
    entry.bytes.assign(bytes, 0, kMaxChunk);
    // A chunk longer than kMaxChunk keeps its first kMaxChunk bytes and counts the rest here;
    // TraceLine reports them as the cut note.
    entry.droppedBytes = bytes.size() > kMaxChunk ? bytes.size() - kMaxChunk : 0;
    // With capacity 4 and next_ 3, next_ wraps to 0, and the next Append overwrites the oldest
    // entry.
    next_ = (next_ + 1) % capacity_;
    if (size_ < capacity_) ++size_;
    // The entry is copied under the lock because its slot may be overwritten after release. The
    // sink runs without mutex_, so it may call Since; calling Append or SetSink from it would
    // deadlock on sinkMutex_.
    if (sink_) copy = entry;
  }
  if (sink_) sink_(copy);
}

std::vector<TraceEntry> ExchangeTrace::Since(uint64_t sequence) const {
  std::lock_guard lock(mutex_);
  std::vector<TraceEntry> out;
  // This is the oldest slot: capacity 4, size 4, next 1 gives 1; size 2, next 2 gives 0.
  const size_t first = (next_ + capacity_ - size_) % capacity_;
  for (size_t i = 0; i < size_; ++i) {
    const TraceEntry& entry = ring_[(first + i) % capacity_];
    // Passing LastSequence() returns only entries appended after that call.
    if (entry.sequence > sequence) out.push_back(entry);
  }
  return out;
}

uint64_t ExchangeTrace::LastSequence() const {
  std::lock_guard lock(mutex_);
  return sequence_;
}

void ExchangeTrace::Clear() {
  std::lock_guard lock(mutex_);
  // Slot storage is freed, but sequence_ and opened_ stay, so sequence numbers keep rising after
  // Clear.
  for (auto& entry : ring_) {
    entry.bytes.clear();
    entry.bytes.shrink_to_fit();
  }
  size_ = 0;
  next_ = 0;
}

size_t ExchangeTrace::Size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

void ExchangeTrace::SetSink(std::function<void(const TraceEntry&)> sink) {
  std::lock_guard sinkLock(sinkMutex_);
  sink_ = std::move(sink);
}

ExchangeTrace& ProcessTrace() {
  static ExchangeTrace trace;
  return trace;
}

namespace {
// These are the names for codes 0 to 31; DEL (127) is handled on its own below.
constexpr const char* kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
}  // namespace

std::string TraceText(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    // "AT\r" becomes "AT<CR>"; the reader maps these names back to bytes.
    if (code < 32) {
      out += '<';
      out += kControlNames[code];
      out += '>';
    } else if (code == 127) {
      out += "<DEL>";
    } else {
      out += c;
    }
  }
  return out;
}

std::string TraceHex(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    char code[4];
    // Four chars hold two hex digits and the terminator; 0x0D gives "0D".
    std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    if (!out.empty()) out += ' ';
    out += code;
  }
  return out;
}

bool IsBinaryChunk(const std::string& bytes) {
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    // CR, LF and TAB count as text so command lines stay readable; any other control byte or DEL
    // makes the chunk binary.
    if ((code < 32 && c != '\r' && c != '\n' && c != '\t') || code == 127) return true;
  }
  return false;
}

const char* TraceDirectionMark(TraceDirection direction) {
  switch (direction) {
    case TraceDirection::Sent:
      return "->";
    case TraceDirection::Received:
      return "<-";
    case TraceDirection::Event:
      break;
  }
  return "--";
}

std::string TraceLine(const TraceEntry& entry, bool withHex) {
  char time[32];
  // 12345 µs prints as "12.345 ms" right-aligned in ten columns; the reader expects this form with
  // the decimal point.
  std::snprintf(time, sizeof time, "%10.3f ms", static_cast<double>(entry.sinceOpenUs) / 1000.0);
  std::string line = std::string(time) + "  " + TraceDirectionMark(entry.direction) + "  ";
  if (entry.direction == TraceDirection::Event) {
    line += TraceText(entry.bytes);
  } else if (IsBinaryChunk(entry.bytes)) {
    // A binary chunk shows its byte count and hex, as "[3] 01 FE 7A", and never its escaped text.
    line += "[" + std::to_string(entry.bytes.size()) + "] " + TraceHex(entry.bytes);
  } else {
    line += TraceText(entry.bytes);
    // The hex after "  | " lets the reader recover exact bytes when the escaped text is ambiguous.
    if (withHex) line += "  | " + TraceHex(entry.bytes);
  }
  // The reader strips this " ... (+N bytes)" note and counts the entry as cut.
  if (entry.droppedBytes > 0) line += " ... (+" + std::to_string(entry.droppedBytes) + " bytes)";
  return line;
}

}  // namespace tolva
