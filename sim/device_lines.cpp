// The device's end of a connection: a virtual cable or a pseudo-terminal master.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "sim/pty.h"
#include "sim/sim_device.h"

namespace tolva::sim {

namespace {

class VirtualLine : public DeviceLine {
 public:
  explicit VirtualLine(std::shared_ptr<VirtualCable> cable) : cable_(std::move(cable)) {}
  int Read(uint8_t* buffer, int max, int timeoutMs) override { return cable_->DeviceRead(buffer, max, timeoutMs); }
  void Write(const uint8_t* data, int length) override { cable_->DeviceWrite(data, length); }
  std::optional<LineFormat> PcFormat() const override { return cable_->PcFormat(); }
  void HangUp() override { cable_->HangUp(); }

 private:
  std::shared_ptr<VirtualCable> cable_;
};

int BaudOfSpeed(speed_t speed) {
  static const std::pair<speed_t, int> kSpeeds[] = {
      {B300, 300},     {B600, 600},     {B1200, 1200},   {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
      {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
  for (const auto& [code, baud] : kSpeeds) {
    if (code == speed) return baud;
  }
  return 0;
}

// How long a write may wait for the program to make room before the rest is dropped.
constexpr int kWriteRoomMs = 1000;

class PtyLine : public DeviceLine {
 public:
  PtyLine(int master, int slave) : master_(master), slave_(slave) {}
  ~PtyLine() override {
    close(master_);
    close(slave_);
  }

  int Read(uint8_t* buffer, int max, int timeoutMs) override {
    if (hungUp_) return -1;
    pollfd pfd{master_, POLLIN, 0};
    const int ready = poll(&pfd, 1, timeoutMs);
    if (hungUp_) return -1;
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    const ssize_t n = read(master_, buffer, static_cast<size_t>(max));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1;
  }

  void Write(const uint8_t* data, int length) override {
    int written = 0;
    while (written < length && !hungUp_) {
      const ssize_t n = write(master_, data + written, static_cast<size_t>(length - written));
      if (n > 0) {
        written += static_cast<int>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) return;
      pollfd pfd{master_, POLLOUT, 0};
      if (poll(&pfd, 1, kWriteRoomMs) <= 0) return;  // the program is not reading
    }
  }

  std::optional<LineFormat> PcFormat() const override { return std::nullopt; }

  // A Linux pseudo-terminal keeps the speed, the stop bits and the odd-parity
  // flag the program sets, but not the character size or parity on/off: 7 and
  // 8 data bits, and no parity and even parity, look the same from here.
  bool PcFormatMatches(const LineFormat& own) const override {
    termios attributes{};
    if (tcgetattr(slave_, &attributes) != 0) return true;
    return BaudOfSpeed(cfgetospeed(&attributes)) == own.baud &&
           ((attributes.c_cflag & CSTOPB) != 0) == (own.stopBits == 2) &&
           ((attributes.c_cflag & PARODD) != 0) == (own.parity == 'O');
  }

  void HangUp() override {
    if (hungUp_.exchange(true)) return;
    // Replace the master by /dev/null rather than closing it, so that a read
    // polling it on another thread never sees the number reused. The pty
    // itself is released (and the program sees the hang-up) once that poll returns.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, master_);
      close(null);
    }
  }

 private:
  int master_;
  int slave_;  // kept open so the master sees no hang-up while the program has the port closed
  std::atomic<bool> hungUp_{false};
};

}  // namespace

std::unique_ptr<DeviceLine> MakeVirtualLine(std::shared_ptr<VirtualCable> cable) {
  return std::make_unique<VirtualLine>(std::move(cable));
}

bool OpenRawPty(PtyEnds& ends, std::string& error) {
  int master = -1, slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    error = std::string("No pseudo-terminal available: ") + std::strerror(errno);
    return false;
  }
  termios tio{};
  if (tcgetattr(slave, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  ends = PtyEnds{master, slave, name};
  return true;
}

std::unique_ptr<DeviceLine> MakePtyLine(std::string& slavePath, std::string& error) {
  PtyEnds pty;
  if (!OpenRawPty(pty, error)) return nullptr;
  slavePath = pty.slavePath;
  return std::make_unique<PtyLine>(pty.master, pty.slave);
}

}  // namespace tolva::sim
