// Uploading a 64 KiB driver to lrzsz's `rx` over a pseudo-terminal: the
// console upload against lrzsz's own sender `sx` sending the same file to the
// same receiver over the same kind of link. Prints the time ratio (goal <= 1).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "bench/median.h"
#include "core/link/model_codes.h"
#include "core/ops/shell.h"
#include "devices/d246/console_panel_steps.h"
#include "devices/d246/write_driver.h"
#include "core/ops/event_loop.h"
#include "sim/d246/rx_peer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;
constexpr size_t kFileSize = 64 * 1024;
constexpr int kRounds = 5;

using tolva::bench::Median;

// Remembers when the upload began ("AT$UPLOAD=" follows at once).
class TimingView : public tolva::ShellView {
 public:
  void ShowStatusLine(const std::string& text) override {
    if (text == "Запись файла...") started = Clock::now();
    last = text;
  }
  void ShowProgressBar(int, int) override {}
  void StepProgressBar() override {}
  void QueueModelSwitch(int) override {}
  void EndBannerWait() override {}
  Clock::time_point started{};
  std::string last;
};

class NoPanel : public tolva::d246::ConsolePanelSteps {
 public:
  void StoreConfig(const tolva::d246::TConfigD246&) override {}
  void FillPanel() override {}
  void ShowSysLog() override {}
  void EndOperation() override {}
  void ReopenAbonentDialog() override {}
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

Bytes Padded(Bytes bytes) {
  while (bytes.size() % 128 != 0) bytes.push_back(0x1A);
  return bytes;
}

// The console upload; milliseconds from "AT$UPLOAD=" until rx has ended, or -1.
double UploadWithConsoleSender(const std::string& work, const std::string& file, const Bytes& expected) {
  tolva::sim::RxPeer peer(work, true);
  std::string error;
  if (!peer.Start(error)) {
    std::cerr << error << std::endl;
    return -1;
  }
  tolva::EventLoop loop;
  TimingView view;
  tolva::Shell shell(loop, view);
  NoPanel panel;
  shell.Link().SetPortName(peer.PortPath());
  shell.SetSelectedModel(tolva::Model::D246);
  bool done = false;
  bool ok = false;
  // 512 blocks: rx wants the published wrap of block numbers (255 -> 0).
  auto* worker = new tolva::d246::TWriteDriverThread(shell, panel, "OURS", file,
                                                     tolva::d246::xmodem::Numbering::Published);
  worker->onDone = [&] {
    ok = worker->Succeeded();
    done = true;
  };
  worker->Start();
  loop.RunUntil([&] { return done; }, 120000);
  if (!ok || peer.WaitRxExit(5000) != 0 || peer.ReceivedFile() != expected) {
    std::cerr << "console upload failed: " << view.last << std::endl;
    return -1;
  }
  return Ms(peer.RxEndedAt() - view.started);
}

// lrzsz's sx on the program's end of the same kind of link.
double UploadWithSx(const std::string& work, const std::string& source, const Bytes& expected) {
  tolva::sim::RxPeer peer(work, true);
  std::string error;
  if (!peer.Start(error)) return -1;
  const int fd = open(peer.PortPath().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  usleep(100000);
  tcflush(fd, TCIFLUSH);  // banners only: rx is not started yet
  const auto start = Clock::now();
  const std::string command = "AT$UPLOAD=SX\r";
  if (write(fd, command.data(), command.size()) != static_cast<ssize_t>(command.size())) return -1;
  const pid_t sx = tolva::sim::RxPeer::SpawnOn(fd, work, {"sx", "-q", source});
  int status = -1;
  waitpid(sx, &status, 0);
  const int rxStatus = peer.WaitRxExit(5000);
  const auto end = peer.RxEndedAt();
  close(fd);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || rxStatus != 0 || peer.ReceivedFile() != expected) {
    std::cerr << "sx upload failed" << std::endl;
    return -1;
  }
  return Ms(end - start);
}

}  // namespace

int main() {
  if (!tolva::sim::RxPeer::Available()) {
    std::cerr << "rx and sx (lrzsz) are needed" << std::endl;
    return 1;
  }
  char name[] = "/tmp/d246-bench-XXXXXX";
  const std::string work = mkdtemp(name);
  Bytes file(kFileSize);
  std::mt19937 random(246);
  for (auto& byte : file) byte = static_cast<uint8_t>(random());
  const std::string source = work + "/source.bin";
  std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  const Bytes expected = Padded(file);

  // Alternate the two senders and take the medians: the machine is shared.
  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(UploadWithConsoleSender(work, source, expected));
    theirs.push_back(UploadWithSx(work, "source.bin", expected));
    if (ours.back() < 0 || theirs.back() < 0) return 1;
  }
  std::filesystem::remove_all(work);
  const double oursMedian = Median(ours);
  const double theirsMedian = Median(theirs);
  std::printf("64 KiB to rx -c over a pty (median of %d): console upload %.0f ms, sx %.0f ms, ratio %.2f (goal <= 1)\n",
              kRounds, oursMedian, theirsMedian, oursMedian / theirsMedian);
  return 0;
}
