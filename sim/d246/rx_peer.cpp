/*
 * Plays the console on a raw pseudo-terminal but lets the system's rx program receive uploads.
 * Start opens the pty and runs Serve on a thread; Serve repeats the banner while idle and feeds
 * the input, line by line, to HandleLine. Lines other than "AT$UPLOAD=" are answered with OK. An
 * upload line makes Bridge spawn rx in workDir_ on a socket pair and copy bytes both ways until rx
 * ends. Bridge stores rx's exit status and end time under mutex_ and notifies rxEnded_, so another
 * thread can wait in WaitRxExit and then read the result with ReceivedFile.
 */
#include "sim/d246/rx_peer.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ops/worker.h"
#include "devices/d246/write_driver.h"
#include "devices/d246/xmodem.h"
#include "sim/pty.h"

namespace tolva::sim {
namespace {

namespace xm = tolva::d246::xmodem;

using Clock = std::chrono::steady_clock;
constexpr int kBannerPeriodMs = 500;
// How long a write may wait for the program to make room before the rest is dropped.
constexpr int kWriteRoomMs = 1000;

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

}  // namespace

RxPeer::RxPeer(std::string workDir, bool crc) : workDir_(std::move(workDir)), crc_(crc) {}

RxPeer::~RxPeer() {
  // Clearing the flag ends the Serve and Bridge loops, whose polls recheck it every 50 or 20 ms.
  // The join comes first so the thread is gone before the descriptors close.
  running_ = false;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

// Only these two paths are checked, although SpawnOn starts rx through execvp's PATH search.
bool RxPeer::Available() { return Executable("/usr/bin/rx") || Executable("/bin/rx"); }

bool RxPeer::Start(std::string& error) {
  PtyEnds pty;
  if (!OpenRawPty(pty, error)) return false;
  master_ = pty.master;
  slave_ = pty.slave;
  slavePath_ = pty.slavePath;
  running_ = true;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void RxPeer::WriteAll(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (length > 0) {
    const ssize_t written = write(master_, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // Other errors drop the rest of the data; EAGAIN or a zero-byte write waits up to kWriteRoomMs
    // for room.
    if (written < 0 && errno != EAGAIN) return;
    pollfd room{master_, POLLOUT, 0};
    if (poll(&room, 1, kWriteRoomMs) <= 0) return;  // the program is not reading
  }
}

void RxPeer::Serve() {
  auto lastBanner = Clock::now() - std::chrono::seconds(1);
  const std::string banner = "TOLVA-D246 READY\r\n";
  while (running_) {
    // Only AT$EXIT ends a session here; there is no idle timeout, so the banner stays off until
    // that command arrives.
    if (!inSession_ && Clock::now() - lastBanner >= std::chrono::milliseconds(kBannerPeriodMs)) {
      WriteAll(banner.data(), banner.size());
      lastBanner = Clock::now();
    }
    pollfd fd{master_, POLLIN, 0};
    // The 50 ms poll keeps the loop rechecking running_ and the banner period.
    if (poll(&fd, 1, 50) <= 0 || !(fd.revents & POLLIN)) continue;
    char buffer[256];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count > 0) Feed(std::string(buffer, static_cast<size_t>(count)));
  }
}

void RxPeer::Feed(const std::string& bytes) {
  for (char c : bytes) {
    // LF is dropped and CR ends a line, so "AT\r\n" gives "AT"; a line without CR waits in line_
    // across reads.
    if (c == '\n') continue;
    if (c != '\r') {
      line_ += c;
      continue;
    }
    std::string line;
    line.swap(line_);
    HandleLine(line);
  }
}

void RxPeer::HandleLine(const std::string& line) {
  static const std::string upload = "AT$UPLOAD=";
  inSession_ = true;
  // rfind with position 0 is a prefix test.
  if (line.rfind(upload, 0) != 0) {
    if (line == "AT$EXIT") inSession_ = false;
    static const std::string ok = "\r\nOK\r\n";
    WriteAll(ok.data(), ok.size());
    return;
  }
  {
    std::lock_guard lock(mutex_);
    uploadName_ = line.substr(upload.size());
    rxDone_ = false;
    rxStatus_ = -1;
  }
  // Bridge runs on the Serve thread, so banners and line reading pause during an upload. Its
  // returned bytes are fed back so that an "AT$EXIT" sent right after the transfer still ends the
  // session.
  Feed(Bridge());
}

pid_t RxPeer::SpawnOn(int fd, const std::string& workDir, const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child exits with 126 if chdir fails and with 127 if exec fails; WaitRxExit reports these
  // as rx's status.
  if (chdir(workDir.c_str()) != 0) _exit(126);
  dup2(fd, STDIN_FILENO);
  dup2(fd, STDOUT_FILENO);
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) dup2(devNull, STDERR_FILENO);
  // Closes every inherited descriptor from 3 up to 1023, including the pty ends and both socket
  // ends; the one rx needs is already on stdin and stdout.
  for (int other = 3; other < 1024; ++other) close(other);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// Copies bytes between the line and rx (on a socket pair) until rx has ended.
// Once rx has acknowledged EOT the transfer is over: what the program sends
// after that ("AT$EXIT") is returned, not fed to a receiver that is leaving.
std::string RxPeer::Bridge() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return {};
  // rx runs quietly in binary mode, with -c for CRC, and writes the name the program gave,
  // relative to workDir_.
  std::vector<std::string> argv = {"rx", "-q", "-b"};
  if (crc_) argv.push_back("-c");
  argv.push_back(UploadName());
  const pid_t child = SpawnOn(pair[1], workDir_, argv);
  // The parent drops the child's end, so rx's exit shows up as end-of-file on rxEnd.
  close(pair[1]);
  const int rxEnd = pair[0];
  const size_t packetSize = crc_ ? xm::kCrcPacketSize : xm::kChecksumPacketSize;
  // Counting packet bytes keeps an EOT byte that appears inside packet data from being taken as
  // the end of the transfer.
  size_t packetLeft = 0;  // bytes of the current packet still to come
  bool eotSent = false;
  bool transferOver = false;
  std::string afterTransfer;
  bool rxOpen = child > 0;
  int status = -1;
  while (running_ && rxOpen) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {rxEnd, POLLIN, 0}};
    if (poll(fds, 2, 20) < 0) break;
    uint8_t buffer[4096];
    if (fds[0].revents & POLLIN) {
      const ssize_t count = read(master_, buffer, sizeof buffer);
      for (ssize_t i = 0; i < count; ++i) {
        const uint8_t byte = buffer[i];
        if (transferOver) {
          afterTransfer += static_cast<char>(byte);
          continue;
        }
        if (packetLeft > 0) {
          --packetLeft;
        } else if (byte == xm::kSoh) {
          packetLeft = packetSize - 1;
        } else if (byte == xm::kEot) {
          eotSent = true;
        }
        [[maybe_unused]] ssize_t sent = send(rxEnd, &byte, 1, MSG_NOSIGNAL);
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t count = read(rxEnd, buffer, sizeof buffer);
      if (count > 0) {
        // The transfer counts as over once rx's output after an EOT ends in ACK; a NAK to the
        // first EOT keeps it going.
        if (eotSent) transferOver = transferOver || buffer[count - 1] == xm::kAck;
        WriteAll(buffer, static_cast<size_t>(count));
      } else {
        // A read of zero or an error means rx has closed its end; the child is reaped and the end
        // time stamped.
        rxOpen = false;
        waitpid(child, &status, 0);
        std::lock_guard lock(mutex_);
        rxEndedAt_ = Clock::now();
      }
    }
  }
  // The loop stopped while rx still ran, because running_ was cleared or poll failed: rx is
  // terminated and reaped.
  if (rxOpen && child > 0) {
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
  }
  close(rxEnd);
  std::lock_guard lock(mutex_);
  // The status is -1 unless rx exited normally.
  rxStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  rxDone_ = true;
  rxEnded_.notify_all();
  return afterTransfer;
}

int RxPeer::WaitRxExit(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // A timeout also returns -1, the same as an abnormal exit; each upload line resets rxDone_.
  if (!rxEnded_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return rxDone_; })) return -1;
  return rxStatus_;
}

Clock::time_point RxPeer::RxEndedAt() const {
  std::lock_guard lock(mutex_);
  return rxEndedAt_;
}

std::string RxPeer::UploadName() const {
  std::lock_guard lock(mutex_);
  return uploadName_;
}

std::vector<uint8_t> RxPeer::ReceivedFile() const {
  try {
    // Reads the file named by the latest upload line; a WorkerError yields an empty result.
    return d246::ReadWholeFile(workDir_ + "/" + UploadName());
  } catch (const WorkerError&) {
    return {};  // rx wrote nothing
  }
}

}  // namespace tolva::sim
