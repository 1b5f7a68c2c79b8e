// What the serial layer costs on top of the wire, over a pseudo-terminal:
//   (a) the round trip of one ExchangeCommand against a device that answers at
//       once, against a bare write and read of the same bytes;
//   (b) the CPU time that polling a silent device for its banner costs.
//
//   bench_exchange_roundtrip [--seconds N] [--exchanges N]

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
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
#include "sim/sim_device.h"

namespace {

using namespace tolva;
using Clock = std::chrono::steady_clock;

const std::string kCommand = "AT$NAME?";
const std::string kValue = "G27 modem";

using AnsweringDevice = sim::PlainSimDevice;

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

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

// The same bytes the device exchanges, moved by plain writes and reads with
// an echoing thread on the far end: what the pty itself costs.
double RawFloorMicros(int exchanges, const std::string& request, const std::string& reply) {
  std::string path;
  auto line = NewPty(path);
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) {
    std::fprintf(stderr, "exchange_roundtrip: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
  }
  std::thread far([&] {
    std::vector<uint8_t> buffer(request.size());
    for (int i = 0; i < exchanges; ++i) {
      size_t got = 0;
      while (got < request.size()) {
        const int n = line->Read(buffer.data() + got, static_cast<int>(request.size() - got), 1000);
        if (n <= 0) return;
        got += static_cast<size_t>(n);
      }
      line->Write(reinterpret_cast<const uint8_t*>(reply.data()), static_cast<int>(reply.size()));
    }
  });
  std::vector<double> samples;
  std::string answer(reply.size(), '\0');
  for (int i = 0; i < exchanges; ++i) {
    const auto start = Clock::now();
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) break;
    if (!ReadExactly(fd, answer.data(), answer.size())) break;
    samples.push_back(MicrosSince(start));
  }
  far.join();
  close(fd);
  if (samples.empty()) {
    std::fprintf(stderr, "exchange_roundtrip: the raw exchange failed\n");
    std::exit(1);
  }
  return Median(samples);
}

double ExchangeMicros(int exchanges) {
  std::string path;
  AnsweringDevice device(NewPty(path));
  device.SetValue("NAME", kValue);
  device.Start();
  SerialLink link;
  link.SetPortName(path);
  if (!link.OpenPort()) {
    std::fprintf(stderr, "exchange_roundtrip: cannot open %s\n", path.c_str());
    std::exit(1);
  }
  link.ConfigurePort(115200, 8, 1, 'N');
  std::vector<double> samples;
  std::string answer;
  for (int i = 0; i < exchanges; ++i) {
    const auto start = Clock::now();
    const bool ok = link.ExchangeCommand(kCommand, 1, answer, 5000);
    samples.push_back(MicrosSince(start));
    if (!ok || answer != "NAME: " + kValue) {
      std::fprintf(stderr, "exchange_roundtrip: unexpected answer '%s'\n", answer.c_str());
      std::exit(1);
    }
  }
  link.ClosePort();
  return Median(samples);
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

  // The bytes of one exchange: the command with its CR out; echo and the maker's answer back.
  const std::string request = kCommand + "\r";
  const std::string reply = kCommand + "\r\r\nNAME: " + kValue + "\r\n\r\nOK\r\n";
  const double exchange = ExchangeMicros(exchanges);
  const double floor = RawFloorMicros(exchanges, request, reply);
  std::printf("round trip: ExchangeCommand %.1f us, raw pty write and read %.1f us, ratio %.2f (medians of %d)\n",
              exchange, floor, exchange / floor, exchanges);

  const double percent = DetectPollingCpuPercent(seconds);
  std::printf("detect polling CPU: %.3f %% of one core (target < 1 %%): %s\n", percent,
              percent < 1.0 ? "met" : "MISSED");
  return 0;
}
