#pragma once
// A console stand-in whose upload receiver is lrzsz's own `rx`: it announces
// the D246 banner, answers commands with OK, and on "AT$UPLOAD=NAME" hands the
// line to `rx` (CRC mode with `rx -c`) running in a work folder. POSIX only.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tolva::sim {

class RxPeer {
 public:
  // workDir must exist; rx writes NAME there (it refuses absolute paths).
  RxPeer(std::string workDir, bool crc);
  ~RxPeer();
  RxPeer(const RxPeer&) = delete;
  RxPeer& operator=(const RxPeer&) = delete;

  // Opens the pseudo-terminal and starts serving; false with error on failure.
  bool Start(std::string& error);
  // The path the program opens.
  const std::string& PortPath() const { return slavePath_; }

  // Waits until rx has ended (up to timeoutMs); its exit status, or -1.
  int WaitRxExit(int timeoutMs);
  // When rx last ended (after acknowledging EOT on a good transfer).
  std::chrono::steady_clock::time_point RxEndedAt() const;
  // The file rx wrote for the last upload (empty when there is none).
  std::vector<uint8_t> ReceivedFile() const;
  std::string UploadName() const;

  // Whether `rx` can be run here.
  static bool Available();

  // Runs `program args...` in workDir with its stdin and stdout on fd (no
  // other descriptors); returns the child's pid or -1.
  static pid_t SpawnOn(int fd, const std::string& workDir, const std::vector<std::string>& argv);

 private:
  void Serve();
  void HandleLine(const std::string& line);
  void Feed(const std::string& bytes);
  std::string Bridge();
  void WriteAll(const void* data, size_t length);

  std::string workDir_;
  bool crc_;
  int master_ = -1;
  int slave_ = -1;  // held open so the master never reads end-of-file
  std::string slavePath_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  mutable std::mutex mutex_;
  std::condition_variable rxEnded_;
  std::string uploadName_;
  int rxStatus_ = -1;
  bool rxDone_ = false;
  std::chrono::steady_clock::time_point rxEndedAt_{};
  bool inSession_ = false;
  std::string line_;
};

}  // namespace tolva::sim
