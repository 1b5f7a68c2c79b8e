// The termios back end: any character device a path names, pseudo-terminals included.
#ifndef _WIN32

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/serial/deadline.h"
#include "core/serial/serial_port.h"

namespace tolva {

namespace {

PortError ErrnoError(int code, const std::string& what) { return {code, what + ": " + std::strerror(code)}; }

// Without read-write access to the device node nothing can be done; tell the
// user which group grants it.
PortError AccessDeniedError(const std::string& path) {
  std::string group = "dialout";
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (const struct group* owner = getgrgid(info.st_gid)) group = owner->gr_name;
  }
  return {EACCES, "No permission to open " + path + ": add your user to the '" + group +
                      "' group (sudo usermod -aG " + group + " $USER) and log in again"};
}

bool SpeedCode(int baud, speed_t& code) {
  struct Entry {
    int baud;
    speed_t code;
  };
  static constexpr Entry kSpeeds[] = {{300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},
                                      {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
                                      {57600, B57600}, {115200, B115200}, {230400, B230400}};
  for (const auto& entry : kSpeeds) {
    if (entry.baud == baud) {
      code = entry.code;
      return true;
    }
  }
  return false;
}

class PosixBackend : public PortBackend {
 public:
  PosixBackend(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixBackend() override { close(fd_); }

  bool Configure(const LineFormat& format, PortError& error) override {
    termios tio {};
    if (tcgetattr(fd_, &tio) != 0) {
      error = ErrnoError(errno, "Cannot read the settings of " + path_);
      return false;
    }
    speed_t speed;
    if (!SpeedCode(format.baud, speed)) {
      error = {EINVAL, "Unsupported speed " + std::to_string(format.baud) + " bit/s"};
      return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= (format.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD;
    if (format.parity == 'O' || format.parity == 'o') tio.c_cflag |= PARENB | PARODD;
    if (format.parity == 'E' || format.parity == 'e') tio.c_cflag |= PARENB;
    if (format.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) {
      error = ErrnoError(errno, "Cannot configure " + path_);
      return false;
    }
    return true;
  }

  void Purge() override { tcflush(fd_, TCIOFLUSH); }

  int Write(const uint8_t* data, int length, int timeoutMs, PortError& error) override {
    const auto deadline = DeadlineAfter(timeoutMs);
    int written = 0;
    while (written < length) {
      const ssize_t n = write(fd_, data + written, static_cast<size_t>(length - written));
      if (n > 0) {
        written += static_cast<int>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Gone(errno, error);
      // No room: wait for some, but never past the time-out.
      if (RemainingMs(deadline) == 0) break;
      const int ready = Wait(POLLOUT, RemainingMs(deadline), error);
      if (ready < 0) return -1;
      if (ready == 0) break;
    }
    return written;
  }

  int Read(uint8_t* buffer, int max, int timeoutMs, PortError& error) override {
    const auto deadline = DeadlineAfter(timeoutMs);
    for (;;) {
      const int ready = Wait(POLLIN, RemainingMs(deadline), error);
      if (ready <= 0) return ready;
      const ssize_t n = read(fd_, buffer, static_cast<size_t>(max));
      if (n > 0) return static_cast<int>(n);
      // Readable but nothing to read: the device hung up.
      if (n == 0) return Gone(EIO, error);
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return Gone(errno, error);
      if (RemainingMs(deadline) == 0) return 0;
    }
  }

 private:
  // 1 when ready, 0 on time-out, -1 when the device went away.
  int Wait(short events, int timeoutMs, PortError& error) {
    const auto deadline = DeadlineAfter(timeoutMs);
    for (;;) {
      pollfd pfd{fd_, events, 0};
      const int n = poll(&pfd, 1, RemainingMs(deadline));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Gone(errno, error);
      if (n == 0) return 0;
      // Data that came before a hang-up is still delivered.
      if (pfd.revents & events) return 1;
      return Gone(EIO, error);
    }
  }

  int Gone(int code, PortError& error) {
    error = ErrnoError(code, "The device on " + path_ + " stopped answering (unplugged?)");
    return -1;
  }

  int fd_;
  std::string path_;
};

}  // namespace

std::unique_ptr<PortBackend> OpenSystemPort(const std::string& name, PortError& error) {
  const int fd = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    error = code == EACCES ? AccessDeniedError(name) : ErrnoError(code, "Cannot open " + name);
    return nullptr;
  }
  if (!isatty(fd)) {
    close(fd);
    error = {ENOTTY, name + " is not a serial port"};
    return nullptr;
  }
  // Two programs talking to one modem garble each other's exchanges.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    error = {EBUSY, name + " is in use by another program"};
    return nullptr;
  }
  // Devices powered from the control lines need DTR and RTS; a pty has none.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIS, &lines);
  return std::make_unique<PosixBackend>(fd, name);
}

}  // namespace tolva

#endif  // !_WIN32
