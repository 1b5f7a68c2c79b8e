/* The reference for bench_wait_cpu: the least a program does to wait for a
 * device's ready banner the way tolva-cli wait does. It opens the port raw
 * and, up to 146 times, discards what is pending, pauses 10 ms and reads for
 * up to 200 ms of silence; a read that brings anything ends the wait.
 *
 *   bench_banner_poller PORT
 * Exit 0 when something came, 1 when nothing did, 2 when the port would not open. */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { kAttempts = 146, kSettleMs = 10, kSilenceMs = 200, kBufferSize = 65 };

static long long NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 2;
  struct termios tio;
  if (tcgetattr(fd, &tio) != 0) return 2;
  cfmakeraw(&tio);
  cfsetspeed(&tio, B115200);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &tio) != 0) return 2;
  unsigned char buffer[kBufferSize];
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    tcflush(fd, TCIOFLUSH);
    const struct timespec settle = {0, kSettleMs * 1000000L};
    nanosleep(&settle, NULL);
    int received = 0;
    long long silenceEnds = NowMs() + kSilenceMs;
    while (received < kBufferSize) {
      const long long left = silenceEnds - NowMs();
      if (left <= 0) break;
      struct pollfd pfd = {fd, POLLIN, 0};
      if (poll(&pfd, 1, (int)left) <= 0) break;
      const ssize_t n = read(fd, buffer + received, (size_t)(kBufferSize - received));
      if (n <= 0) break;
      received += (int)n;
      silenceEnds = NowMs() + kSilenceMs;
    }
    if (received > 0) {
      close(fd);
      return 0;
    }
  }
  close(fd);
  return 1;
}
