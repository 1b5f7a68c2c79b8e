// The termios back end: any character device a path names, pseudo-terminals included.
#ifndef _WIN32

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/serial/deadline.h"
#include "core/serial/port_access.h"
#include "core/serial/port_holder.h"
#include "core/serial/serial_port.h"

namespace tolva {

namespace {

PortError ErrnoError(int code, const std::string& what) { return {code, what + ": " + std::strerror(code)}; }

// Without read-write access to the device node nothing can be done; tell the
// user whose it is and how access is had.
PortError AccessDeniedError(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return ErrnoError(EACCES, "Cannot open " + path);
  const struct passwd* user = getpwuid(info.st_uid);
  const struct group* group = getgrgid(info.st_gid);
  const std::string owner = user ? user->pw_name : std::to_string(info.st_uid);
  const std::string groupName = group ? group->gr_name : std::to_string(info.st_gid);
  return {EACCES, NoAccessText(path, owner, groupName, info.st_mode)};
}

// Another program has the port; name it where the system tells.
PortError BusyError(const std::string& path, std::string holders) {
  if (holders.empty()) holders = DescribePortHolders(path);
  return {EBUSY, path + " is in use by another program" + (holders.empty() ? "" : " (" + holders + ")") +
                     "; close it and try again"};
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

// How often a cancel signal without its pipe is looked at during a wait.
constexpr int kCancelLookMs = 50;

// The bits of a setting that must read back as they were asked.
constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CSTOPB;

class PosixBackend : public PortBackend {
 public:
  PosixBackend(int fd, std::string path, std::shared_ptr<CancelSignal> cancel)
      : fd_(fd), path_(std::move(path)), cancel_(std::move(cancel)) {}
  ~PosixBackend() override {
    // A pseudo-terminal outlives this descriptor (its far end keeps it open):
    // the next open, ours too, must not find it reserved.
    (void)ioctl(fd_, TIOCNXCL);
    close(fd_);
  }

  bool Configure(const LineFormat& format, PortError& error) override {
    termios old {};
    if (tcgetattr(fd_, &old) != 0) {
      error = ErrnoError(errno, "Cannot read the settings of " + path_);
      return false;
    }
    speed_t speed;
    if (!SpeedCode(format.baud, speed)) {
      error = {EINVAL, "Unsupported speed " + std::to_string(format.baud) + " bit/s"};
      return false;
    }
    termios tio = old;
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(kFormatBits | CRTSCTS);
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
    // tcsetattr succeeds when any part of the request took; a driver may
    // quietly keep its own frame (a pseudo-terminal stays at 8 bits, no parity).
    termios now {};
    if (tcgetattr(fd_, &now) != 0) {
      error = ErrnoError(errno, "Cannot read the settings of " + path_);
      return false;
    }
    if ((now.c_cflag & kFormatBits) != (tio.c_cflag & kFormatBits) || cfgetospeed(&now) != speed) {
      (void)tcsetattr(fd_, TCSANOW, &old);
      error = {EINVAL, CannotCarryText(path_, format)};
      return false;
    }
    return true;
  }

  bool Purge(PortError& error) override {
    if (tcflush(fd_, TCIOFLUSH) == 0) return true;
    error = ErrnoError(errno, "Cannot discard the pending data of " + path_);
    return false;
  }

  int Write(const uint8_t* data, int length, Deadline deadline, PortError& error) override {
    if (cancel_->Raised()) return Cancelled(error);
    int written = 0;
    while (written < length) {
      const ssize_t n = write(fd_, data + written, static_cast<size_t>(length - written));
      if (n > 0) {
        written += static_cast<int>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Gone(errno, error);
      // No room: wait for some, but never past the deadline.
      const int ready = Wait(POLLOUT, deadline, error);
      if (ready < 0) return -1;
      if (ready == 0) break;
    }
    return written;
  }

  int Read(uint8_t* buffer, int max, Deadline deadline, PortError& error) override {
    for (;;) {
      const int ready = Wait(POLLIN, deadline, error);
      if (ready <= 0) return ready;
      const ssize_t n = read(fd_, buffer, static_cast<size_t>(max));
      if (n > 0) return static_cast<int>(n);
      // Readable but nothing to read: the device hung up.
      if (n == 0) return Gone(EIO, error);
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return Gone(errno, error);
    }
  }

 private:
  // 1 when ready, 0 once deadline has passed, -1 when the device went away or
  // the call was cancelled. The cancel signal's pipe is polled beside the port.
  int Wait(short events, Deadline deadline, PortError& error) {
    for (;;) {
      if (cancel_->Raised()) return Cancelled(error);
      pollfd fds[2] = {{fd_, events, 0}, {cancel_->WaitFd(), POLLIN, 0}};
      // Without its pipe (the system had no descriptor left) the signal cannot
      // wake poll: look at it between short waits instead of waiting out the exchange.
      int timeoutMs = RemainingMs(deadline);
      if (fds[1].fd < 0) timeoutMs = std::min(timeoutMs, kCancelLookMs);
      const int n = poll(fds, 2, timeoutMs);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Gone(errno, error);
      if (fds[1].revents != 0 && cancel_->Raised()) return Cancelled(error);
      // Data that came before a hang-up is still delivered.
      if (fds[0].revents & events) return 1;
      if (fds[0].revents != 0) return Gone(EIO, error);
      // poll may wake a little early, or for a cancel already cleared.
      if (Expired(deadline)) return 0;
    }
  }

  int Gone(int code, PortError& error) {
    error = ErrnoError(code, "The device on " + path_ + " stopped answering (unplugged?)");
    return -1;
  }

  static int Cancelled(PortError& error) {
    error = CancelledError();
    return -1;
  }

  int fd_;
  std::string path_;
  std::shared_ptr<CancelSignal> cancel_;
};

}  // namespace

std::unique_ptr<PortBackend> OpenSystemPort(const std::string& name, std::shared_ptr<CancelSignal> cancel,
                                            PortError& error) {
  // Another program that has the port open would garble every exchange (and
  // the read would only fail after its time-out): refuse it at once, named.
  if (std::string holders = DescribeOtherPortHolders(name); !holders.empty()) {
    error = BusyError(name, std::move(holders));
    return nullptr;
  }
  const int fd = open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    if (code == EACCES) {
      error = AccessDeniedError(name);
    } else if (code == EBUSY) {
      error = BusyError(name, {});
    } else {
      error = ErrnoError(code, "Cannot open " + name);
    }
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
    error = BusyError(name, {});
    return nullptr;
  }
  // Nobody else may open the port while it is ours (root excepted, by the system).
  if (ioctl(fd, TIOCEXCL) != 0) {
    const int code = errno;
    close(fd);
    error = ErrnoError(code, "Cannot reserve " + name);
    return nullptr;
  }
  // Devices powered from the control lines need DTR and RTS; a pty has none.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIS, &lines);
  return std::make_unique<PosixBackend>(fd, name, std::move(cancel));
}

}  // namespace tolva

#endif  // !_WIN32
