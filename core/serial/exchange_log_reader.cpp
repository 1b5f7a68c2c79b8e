#include "core/serial/exchange_log_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/serial/exchange_trace.h"

namespace tolva {

namespace {

// A command line longer than a device takes is noise; it is cut as the device cuts it.
constexpr size_t kMaxCommandLine = 4096;

constexpr const char* kControlNames[33] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
                                           "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1",
                                           "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB",
                                           "ESC", "FS",  "GS",  "RS",  "US",  "DEL"};

// The byte a name in angle brackets stands for ("CR" -> 13, "DEL" -> 127).
std::optional<char> ControlByName(std::string_view name) {
  for (int i = 0; i < 33; ++i) {
    if (name == kControlNames[i]) return static_cast<char>(i == 32 ? 127 : i);
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "01 FE 7A" -> its bytes; nullopt when it is not exactly that form.
std::optional<std::string> DecodeHex(std::string_view text) {
  std::string bytes;
  size_t i = 0;
  while (i < text.size()) {
    if (!bytes.empty()) {
      if (text[i] != ' ') return std::nullopt;
      ++i;
    }
    if (i + 2 > text.size()) return std::nullopt;
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

std::string DecodeNamedControls(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos && close - i <= 4) {
        if (const auto control = ControlByName(text.substr(i + 1, close - i - 1))) {
          bytes += *control;
          i = close;
          continue;
        }
      }
    }
    bytes += text[i];
  }
  return bytes;
}

// "[3] 01 FE 7A": a binary chunk, its count matching its bytes.
std::optional<std::string> DecodeBinary(std::string_view text) {
  if (text.size() < 4 || text[0] != '[') return std::nullopt;
  const size_t close = text.find("] ");
  if (close == std::string_view::npos || close < 2 || close > 12) return std::nullopt;
  size_t count = 0;
  for (size_t i = 1; i < close; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    count = count * 10 + static_cast<size_t>(text[i] - '0');
  }
  auto bytes = DecodeHex(text.substr(close + 2));
  // Text that merely looks like a frame was logged as text: a frame holds a control byte.
  if (!bytes || bytes->size() != count || !IsBinaryChunk(*bytes)) return std::nullopt;
  return bytes;
}

struct LogLine {
  int64_t sinceOpenUs = 0;
  TraceDirection direction = TraceDirection::Event;
  std::string_view text;
};

// "   12.345 ms  ->  AT<CR>": the time, the direction and the text after them.
std::optional<LogLine> SplitLine(std::string_view line) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    if (digits < 15) whole = whole * 10 + (line[i] - '0');
  }
  if (digits == 0 || i >= line.size() || line[i] != '.') return std::nullopt;
  ++i;
  int64_t fraction = 0;
  int fractionDigits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    if (fractionDigits < 3) {
      fraction = fraction * 10 + (line[i] - '0');
      ++fractionDigits;
    }
  }
  while (fractionDigits < 3) {
    fraction *= 10;
    ++fractionDigits;
  }
  const std::string_view rest = line.substr(i);
  if (rest.size() < 9 || rest.substr(0, 5) != " ms  " || rest.substr(7, 2) != "  ") return std::nullopt;
  LogLine out;
  out.sinceOpenUs = whole * 1000 + fraction;
  const std::string_view mark = rest.substr(5, 2);
  if (mark == "->") {
    out.direction = TraceDirection::Sent;
  } else if (mark == "<-") {
    out.direction = TraceDirection::Received;
  } else if (mark == "--") {
    out.direction = TraceDirection::Event;
  } else {
    return std::nullopt;
  }
  out.text = rest.substr(9);
  return out;
}

// A chunk's text without the note that its end was not kept (" ... (+N bytes)").
bool StripCutNote(std::string_view& text) {
  if (text.empty() || text.back() != ')') return false;
  const size_t note = text.rfind(" ... (+");
  if (note == std::string_view::npos || text.size() < note + 14) return false;
  if (text.substr(text.size() - 7) != " bytes)") return false;
  text = text.substr(0, note);
  return true;
}

// Accumulates entries into exchanges.
class Grouper {
 public:
  explicit Grouper(ExchangeRecording& out) : out_(out) {}

  void Event(std::string_view text) {
    if (text.rfind("opened", 0) == 0) {
      EndPreamble();
      current_.reset();
      pendingLine_.clear();
      inPreamble_ = true;
    } else if (text.rfind("closed", 0) == 0) {
      current_.reset();
      pendingLine_.clear();
      EndPreamble();
    }
  }

  void Command(int64_t timeUs, const std::string& bytes) {
    EndPreamble();
    if (pendingLine_.empty() && IsBinaryChunk(bytes) && bytes.find_first_of("\r\n") == std::string::npos) {
      Start(timeUs, bytes, true);
      return;
    }
    for (char c : bytes) {
      if (c == '\r') {
        Start(timeUs, pendingLine_, false);
        pendingLine_.clear();
      } else if (c != '\n' && pendingLine_.size() < kMaxCommandLine) {
        pendingLine_ += c;
      }
    }
  }

  void Answer(int64_t timeUs, const std::string& bytes) {
    if (current_) {
      RecordedExchange& exchange = out_.exchanges[*current_];
      exchange.answer.push_back({std::max<int64_t>(0, timeUs - lastUs_), bytes});
      lastUs_ = timeUs;
      return;
    }
    if (!inPreamble_ || bannerTaken_) return;
    // A simulated device's own trace also holds the banner it sent before the
    // program listened: the last announcement is the one that was heard.
    if (out_.deviceSide) out_.banner.clear();
    out_.banner += bytes;
  }

 private:
  void Start(int64_t timeUs, const std::string& command, bool binary) {
    out_.exchanges.push_back({command, binary, {}});
    current_ = out_.exchanges.size() - 1;
    lastUs_ = timeUs;
  }
  void EndPreamble() {
    inPreamble_ = false;
    if (!out_.banner.empty()) bannerTaken_ = true;
  }

  ExchangeRecording& out_;
  std::optional<size_t> current_;
  std::string pendingLine_;
  int64_t lastUs_ = 0;
  bool inPreamble_ = true;
  bool bannerTaken_ = false;
};

}  // namespace

std::string DecodeTraceText(const std::string& text) {
  if (auto binary = DecodeBinary(text)) return std::move(*binary);
  // Text shown with its hex too ("AT<CR>  | 41 54 0D"): the hex is exact.
  if (const size_t bar = text.rfind("  | "); bar != std::string::npos) {
    const auto hex = DecodeHex(std::string_view(text).substr(bar + 4));
    if (hex && TraceText(*hex) == text.substr(0, bar)) return std::move(*hex);
  }
  return DecodeNamedControls(text);
}

ExchangeRecording ReadExchangeLog(const std::string& text) {
  ExchangeRecording out;
  std::vector<LogLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a log passed through Windows
    start = end + 1;
    if (auto split = SplitLine(line)) {
      lines.push_back(*split);
    } else if (!line.empty()) {
      ++out.skippedLines;
    }
  }
  // A program's log begins every operation by opening the port; a simulated
  // device's own trace never opens one, and its "->" is what the device said.
  out.deviceSide = std::none_of(lines.begin(), lines.end(), [](const LogLine& line) {
    return line.direction == TraceDirection::Event && line.text.rfind("opened", 0) == 0;
  });
  const TraceDirection heard = out.deviceSide ? TraceDirection::Received : TraceDirection::Sent;

  Grouper grouper(out);
  for (LogLine& line : lines) {
    if (line.direction == TraceDirection::Event) {
      grouper.Event(line.text);
      continue;
    }
    if (StripCutNote(line.text)) ++out.cutChunks;
    const std::string bytes = DecodeTraceText(std::string(line.text));
    if (bytes.empty()) continue;
    if (line.direction == heard) {
      grouper.Command(line.sinceOpenUs, bytes);
    } else {
      grouper.Answer(line.sinceOpenUs, bytes);
    }
  }
  return out;
}

}  // namespace tolva
