#pragma once
// The exchange log: every chunk the program writes to or reads from a port,
// and the port's events, with a monotonic time, in a ring of fixed size (the
// oldest entries go first). Always on, so it must stay cheap: one short lock
// and one copy per chunk. Workers append; the window and tolva-cli read.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tolva {

enum class TraceDirection { Sent, Received, Event };

struct TraceEntry {
  uint64_t sequence = 0;              // 1, 2, 3 ... in order of appending
  std::chrono::steady_clock::time_point time;
  int64_t sinceOpenUs = 0;            // time since the port was last opened (the operation's start)
  TraceDirection direction = TraceDirection::Event;
  std::string bytes;                  // the chunk, secrets already masked; an event's text
  size_t droppedBytes = 0;            // bytes of a long chunk not kept
};

class ExchangeTrace {
 public:
  // Longest chunk kept whole; an XMODEM block or a console log page fits.
  static constexpr size_t kMaxChunk = 2048;
  static constexpr size_t kDefaultCapacity = 4096;

  explicit ExchangeTrace(size_t capacity = kDefaultCapacity);

  // Nothing is recorded while off (the log is on from the start).
  void SetEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
  bool Enabled() const { return enabled_.load(std::memory_order_relaxed); }

  void Append(TraceDirection direction, const std::string& bytes);
  void AppendEvent(const std::string& text) { Append(TraceDirection::Event, text); }

  // The entries after sequence (all of them for 0) still in the ring, oldest first.
  std::vector<TraceEntry> Since(uint64_t sequence) const;
  uint64_t LastSequence() const;
  void Clear();
  size_t Size() const;
  size_t Capacity() const { return capacity_; }

  // Called with every entry as it is appended, on the appending thread, in
  // order (tolva-cli --trace writes it out). An empty function removes it.
  void SetSink(std::function<void(const TraceEntry&)> sink);

 private:
  std::atomic<bool> enabled_{true};
  mutable std::mutex mutex_;
  std::mutex sinkMutex_;
  const size_t capacity_;
  std::vector<TraceEntry> ring_;
  size_t next_ = 0;       // the slot the next entry goes to
  size_t size_ = 0;
  uint64_t sequence_ = 0;
  std::chrono::steady_clock::time_point opened_;
  std::function<void(const TraceEntry&)> sink_;
};

// The log of this process: every port records into it.
ExchangeTrace& ProcessTrace();

// The text of an entry's bytes with control characters named: "AT<CR>",
// "OK<CR><LF>", "<NUL>", "<SOH>" ...
std::string TraceText(const std::string& bytes);
// Hex bytes separated by spaces: "01 FE 7A".
std::string TraceHex(const std::string& bytes);
// A chunk that is data, not text: a control character other than CR, LF, TAB
// (the switch's frames, XMODEM blocks and their answers).
bool IsBinaryChunk(const std::string& bytes);
// One entry on one line: "   12.345 ms  ->  AT$PASSW=****<CR>"; binary
// chunks in hex, text in hex too when withHex.
std::string TraceLine(const TraceEntry& entry, bool withHex = false);
const char* TraceDirectionMark(TraceDirection direction);

}  // namespace tolva
