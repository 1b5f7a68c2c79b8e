// What the serial layer costs on top of the wire, over a pseudo-terminal:
//   (a) the round trip of one ExchangeCommand against a device that answers at
//       once, against a bare purge, write and read of the same bytes with the
//       same device, one of each in turn;
//   (b) the same round trip with the exchange log on against the log off,
//       interleaved the same way (the log must cost at most 10 %), and the
//       log's size after a long run (it must stay at its bound);
//   (c) the CPU time that polling a silent device for its banner costs.
//
//   bench_exchange_roundtrip [--seconds N] [--exchanges N]

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/link/serial_link.h"
#include "core/serial/exchange_trace.h"
#include "sim/sim_device.h"

namespace {

using namespace tolva;
using Clock = std::chrono::steady_clock;

const std::string kCommand = "AT$NAME?";
const std::string kValue = "G27 modem";

using AnsweringDevice = sim::PlainSimDevice;

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::unique_ptr<sim::DeviceLine> NewPty(std::string& path) {
  std::string error;
  auto line = sim::MakePtyLine(path, error);
  if (!line) {
    std::fprintf(stderr, "exchange_roundtrip: %s\n", error.c_str());
    std::exit(1);
  }
  return line;
}

// Reads from fd until count bytes have come (or a second of silence).
bool ReadExactly(int fd, char* buffer, size_t count) {
  size_t got = 0;
  while (got < count) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 1000) <= 0) return false;
    const ssize_t n = read(fd, buffer + got, count - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// One round trip without the serial layer: the same purge, the same write of
// the request and a read of exactly the bytes the device sends back (echo and
// answer), on a second descriptor of the port the link has open.
bool RawRoundTrip(int fd, const std::string& request, std::string& reply) {
  tcflush(fd, TCIOFLUSH);
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return false;
  return ReadExactly(fd, reply.data(), reply.size());
}

struct Spread {
  double median = 0;
  double q1 = 0;
  double q3 = 0;
};

Spread SpreadOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double fraction) { return samples[static_cast<size_t>(fraction * (samples.size() - 1))]; };
  return {at(0.5), at(0.25), at(0.75)};
}

// ExchangeCommand against the raw floor, one of each in turn on the same pty
// and the same device, alternating which goes first, so that drift of the
// machine touches both alike. The ratio is taken per pair.
void CompareRoundTrips(int exchanges) {
  std::string path;
  AnsweringDevice device(NewPty(path));
  device.SetValue("NAME", kValue);
  device.Start();
  SerialLink link;
  link.SetPortName(path);
  if (!link.OpenPort() || !link.ConfigurePort(115200, 8, 1, 'N')) {
    std::fprintf(stderr, "exchange_roundtrip: cannot open %s: %s\n", path.c_str(), link.LastPortError().text.c_str());
    std::exit(1);
  }
  // The link holds the port's lock, which is advisory: a plain open still works.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "exchange_roundtrip: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
  }
  const std::string request = kCommand + "\r";
  // The command with its CR out; its echo and the maker's answer back.
  const std::string expected = kCommand + "\r\r\nNAME: " + kValue + "\r\n\r\nOK\r\n";
  std::string reply(expected.size(), '\0');

  std::vector<double> linkSamples, rawSamples, ratios;
  std::string answer;
  for (int i = 0; i < exchanges; ++i) {
    double linkMicros = 0, rawMicros = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool linkTurn = (turn == 0) == (i % 2 == 0);
      const auto start = Clock::now();
      if (linkTurn) {
        const bool ok = link.ExchangeCommand(kCommand, 1, answer, 5000);
        linkMicros = MicrosSince(start);
        if (!ok || answer != "NAME: " + kValue) {
          std::fprintf(stderr, "exchange_roundtrip: unexpected answer '%s'\n", answer.c_str());
          std::exit(1);
        }
      } else {
        if (!RawRoundTrip(fd, request, reply) || reply != expected) {
          std::fprintf(stderr, "exchange_roundtrip: the raw exchange failed\n");
          std::exit(1);
        }
        rawMicros = MicrosSince(start);
      }
    }
    linkSamples.push_back(linkMicros);
    rawSamples.push_back(rawMicros);
    ratios.push_back(linkMicros / rawMicros);
  }
  close(fd);
  link.ClosePort();
  const Spread ratio = SpreadOf(ratios);
  std::printf("round trip: ExchangeCommand %.1f us, raw purge, write and read %.1f us (medians of %d, interleaved)\n",
              SpreadOf(linkSamples).median, SpreadOf(rawSamples).median, exchanges);
  std::printf("ratio: median %.2f, interquartile range %.2f to %.2f\n", ratio.median, ratio.q1, ratio.q3);
}

// ExchangeCommand with the log on against the log off, one of each in turn.
bool CompareLogOnAndOff(int exchanges) {
  std::string path;
  AnsweringDevice device(NewPty(path));
  device.SetValue("NAME", kValue);
  device.Start();
  SerialLink link;
  link.SetPortName(path);
  if (!link.OpenPort() || !link.ConfigurePort(115200, 8, 1, 'N')) std::exit(1);
  ExchangeTrace& trace = ProcessTrace();
  std::vector<double> ratios;
  std::string answer;
  // Enough exchanges to go round the ring many times over.
  const int total = std::max<int>(exchanges, static_cast<int>(trace.Capacity()));
  for (int i = 0; i < total; ++i) {
    double on = 0, off = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool onTurn = (turn == 0) == (i % 2 == 0);
      trace.SetEnabled(onTurn);
      const auto start = Clock::now();
      if (!link.ExchangeCommand(kCommand, 1, answer, 5000)) std::exit(1);
      (onTurn ? on : off) = MicrosSince(start);
    }
    ratios.push_back(on / off);
  }
  trace.SetEnabled(true);
  link.ClosePort();
  const Spread ratio = SpreadOf(ratios);
  const bool met = ratio.median <= 1.1;
  std::printf("log on / log off: median %.3f, interquartile range %.3f to %.3f (target <= 1.10): %s\n", ratio.median,
              ratio.q1, ratio.q3, met ? "met" : "MISSED");
  const bool bounded = trace.Size() <= trace.Capacity();
  std::printf("log after %d exchanges: %zu entries, capacity %zu: %s\n", total, trace.Size(), trace.Capacity(),
              bounded ? "bounded" : "NOT BOUNDED");
  return met && bounded;
}

double DetectPollingCpuPercent(double seconds) {
  std::string path;
  AnsweringDevice device(NewPty(path));
  sim::Faults silent;
  silent.silent = true;
  device.SetFaults(silent);
  device.Start();
  SerialLink link;
  link.SetPortName(path);
  if (!link.OpenPort()) std::exit(1);
  link.ConfigurePort(115200, 8, 1, 'N');
  const double cpuStart = CpuSeconds();
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  int polls = 0;
  while (Clock::now() < end) {
    link.DetectModel();
    ++polls;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  std::printf("detect polling: %d polls in %.1f s (%.0f ms each)\n", polls, wall, wall * 1000 / std::max(polls, 1));
  link.ClosePort();
  return cpu / wall * 100;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 30;
  int exchanges = 500;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--exchanges" && i + 1 < argc) {
      exchanges = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--seconds N] [--exchanges N]\n", argv[0]);
      return 2;
    }
  }

  CompareRoundTrips(exchanges);
  CompareLogOnAndOff(exchanges);

  const double percent = DetectPollingCpuPercent(seconds);
  std::printf("detect polling CPU: %.3f %% of one core (target < 1 %%): %s\n", percent,
              percent < 1.0 ? "met" : "MISSED");
  return 0;
}
