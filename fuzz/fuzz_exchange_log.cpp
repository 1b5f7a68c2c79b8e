// A saved exchange log of any content: read into a recording without a fault,
// every text command a line without its CR; and any chunk the log writes
// with its hex reads back as its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/serial/exchange_log_reader.h"
#include "core/serial/exchange_trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const tolva::ExchangeRecording recording = tolva::ReadExchangeLog(text);
  for (const auto& exchange : recording.exchanges) {
    if (!exchange.binary && exchange.command.find('\r') != std::string::npos) std::abort();
    for (const auto& chunk : exchange.answer) {
      if (chunk.delayUs < 0 || chunk.bytes.empty()) std::abort();
    }
  }
  tolva::TraceEntry entry;
  entry.direction = tolva::TraceDirection::Sent;
  entry.bytes = text.substr(0, tolva::ExchangeTrace::kMaxChunk);
  const std::string line = tolva::TraceLine(entry, true);
  if (tolva::DecodeTraceText(line.substr(line.find("->  ") + 4)) != entry.bytes) std::abort();
  return 0;
}
