#include "sim/replay/replay_device.h"

#include <algorithm>

#include "core/serial/exchange_trace.h"
#include "core/serial/secret_rules.h"

namespace tolva::sim {

namespace {

// Heard bytes that make no command by then are noise; a device drops them.
constexpr size_t kMaxPending = 8192;

}  // namespace

ReplayBehaviour::ReplayBehaviour(Passkey key, std::unique_ptr<DeviceLine> line, const ExchangeRecording& recording,
                                 ReplayOptions options)
    : SimDevice(key, std::move(line)), options_(std::move(options)) {
  SetBannerBytes(recording.banner);
  for (const RecordedExchange& exchange : recording.exchanges) {
    auto& table = exchange.binary ? frames_ : lines_;
    table[exchange.command].inOrder.push_back(exchange.answer);
  }
}

void ReplayBehaviour::OnBytes(const uint8_t* data, int length) {
  pending_.append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  TakeCommands();
  if (pending_.size() > kMaxPending) {
    Unseen(pending_, IsBinaryChunk(pending_));
    pending_.clear();
  }
}

bool ReplayBehaviour::IsFramePrefix(const std::string& bytes) const {
  // The first recorded frame not below bytes is the only one bytes can begin.
  const auto next = frames_.lower_bound(bytes);
  return next != frames_.end() && next->first.compare(0, bytes.size(), bytes) == 0;
}

void ReplayBehaviour::TakeCommands() {
  while (!pending_.empty()) {
    if (const auto frame = frames_.find(pending_); frame != frames_.end()) {
      pending_.clear();
      Answer(frame->second, {});
      return;
    }
    if (IsFramePrefix(pending_)) return;  // the rest of a recorded frame may follow
    const size_t cr = pending_.find('\r');
    if (cr == std::string::npos) {
      // Bytes no text command holds, and no recorded frame: a frame nobody recorded.
      if (IsBinaryChunk(pending_)) {
        Unseen(pending_, true);
        pending_.clear();
      }
      return;
    }
    std::string line = pending_.substr(0, cr);
    pending_.erase(0, cr + 1);
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    // The log keeps commands with their secrets masked: so is the key.
    const std::string key = MaskSecretsInLine(line);
    if (const auto found = lines_.find(key); found != lines_.end()) {
      Answer(found->second, key == line ? std::string() : line);
    } else if (!line.empty()) {
      Unseen(key, false);
      Send(line + "\r");  // echoed, as a modem echoes what it does not know
      ReplyError();
    }
  }
}

void ReplayBehaviour::Answer(Answers& answers, const std::string& heard) {
  if (answers.inOrder.empty()) return;
  std::vector<RecordedChunk> chunks = answers.inOrder[std::min(answers.next, answers.inOrder.size() - 1)];
  if (answers.next < answers.inOrder.size()) ++answers.next;
  // A device echoes what it heard: a secret the log kept masked goes back as it came.
  if (!heard.empty() && !chunks.empty()) {
    const std::string masked = MaskSecretsInLine(heard) + "\r";
    if (chunks.front().bytes.rfind(masked, 0) == 0) chunks.front().bytes.replace(0, masked.size(), heard + "\r");
  }
  if (!options_.timing) {
    std::string all;
    for (const RecordedChunk& chunk : chunks) all += chunk.bytes;
    if (!all.empty()) Send(all);
    return;
  }
  for (const RecordedChunk& chunk : chunks) {
    if (!PauseMs(chunk.delayUs / 1000)) return;
    Send(chunk.bytes);
  }
}

void ReplayBehaviour::Unseen(const std::string& command, bool binary) {
  if (options_.unseen) options_.unseen(binary ? "[" + std::to_string(command.size()) + "] " + TraceHex(command) : command, binary);
}

}  // namespace tolva::sim
