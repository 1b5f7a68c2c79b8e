#pragma once
// A device made of a saved exchange log: it announces the banner the log
// recorded and answers each command with the answer recorded for it, in the
// order they were recorded (a command asked more often than recorded gets
// its last answer again). A command the log never saw is answered as a real
// device answers an unknown one, "ERROR" (a frame nobody recorded gets
// nothing), and is reported, so a replayed write shows where it differs.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/serial/exchange_log_reader.h"
#include "sim/sim_device.h"

namespace tolva::sim {

struct ReplayOptions {
  bool timing = false;  // answer with the recorded delays; otherwise at once
  // Told every command the log never saw, with its bytes (a frame's in hex).
  std::function<void(const std::string& command, bool binary)> unseen;
};

class ReplayBehaviour : public SimDevice {
 public:
  ReplayBehaviour(Passkey key, std::unique_ptr<DeviceLine> line, const ExchangeRecording& recording,
                  ReplayOptions options);

 protected:
  // The recorded answers carry the echo; the device adds none of its own.
  void OnBytes(const uint8_t* data, int length) override;

 private:
  struct Answers {
    std::vector<std::vector<RecordedChunk>> inOrder;
    size_t next = 0;
  };
  // Takes whole commands from pending_ while there are any.
  void TakeCommands();
  // heard: the command line as it came, when its secrets made the key differ.
  void Answer(Answers& answers, const std::string& heard);
  void Unseen(const std::string& command, bool binary);
  bool IsFramePrefix(const std::string& bytes) const;

  ReplayOptions options_;
  std::map<std::string, Answers> lines_;   // text commands, masked as the log keeps them
  std::map<std::string, Answers> frames_;  // binary commands
  std::string pending_;  // bytes heard that make no whole command yet
};
using ReplayDevice = Simulated<ReplayBehaviour>;

}  // namespace tolva::sim
