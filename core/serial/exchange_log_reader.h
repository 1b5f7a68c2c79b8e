#pragma once
// Reads a saved exchange log (the log window's file, a tolva-cli --trace or a
// tolva-devsim --trace file) back into what the device said: its ready banner
// and, for every command it was sent, the bytes it answered with and when.
// Lines that are no entry (a file header, a note of dropped lines) are
// skipped; the log is text a person may have edited, so nothing in it is
// trusted beyond its own line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolva {

// A piece of an answer as it arrived, delayUs after the command (for the
// first piece) or after the piece before it.
struct RecordedChunk {
  int64_t delayUs = 0;
  std::string bytes;
};

// A command as the device received it, and its answer (the echo included).
// A text command is its line without the CR; a binary one (a frame) its bytes.
struct RecordedExchange {
  std::string command;
  bool binary = false;
  std::vector<RecordedChunk> answer;
};

struct ExchangeRecording {
  std::string banner;  // what the device sent before the first command of the first opening
  std::vector<RecordedExchange> exchanges;  // in the order they happened
  bool deviceSide = false;  // a simulated device's own trace (its "->" is what it said)
  size_t skippedLines = 0;  // lines that are no entry
  size_t cutChunks = 0;     // entries whose long chunk the log did not keep whole
};

// The recording in a log's text. A log without a single exchange or banner
// gives an empty recording; that is for the caller to judge.
ExchangeRecording ReadExchangeLog(const std::string& text);

// The bytes of one entry's text as TraceLine wrote them: "AT<CR>", a frame
// "[3] 01 FE 7A", text with its hex "AT<CR>  | 41 54 0D". A '<' that names no
// control character stays as it is.
std::string DecodeTraceText(const std::string& text);

}  // namespace tolva
