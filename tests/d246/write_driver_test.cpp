/*
 * Checks TWriteDriverThread against the simulated console of ConsoleTest. Each upload writes a
 * file into a temporary folder and runs the worker. The test then reads the console's UploadRecord
 * (stored data, packet sizes, block numbers, EOT count) along with the last status and the
 * commands sent. Cases cover checksum and CRC packets chosen by the invitation byte, a refused
 * block sent again, the console's free space, garbage before a late invitation, stops without
 * AT$EXIT, shutdown while waiting, and files refused before the port opens. RxInterop repeats the
 * transfer against lrzsz's rx on a pseudo-terminal.
 */
#include "devices/d246/write_driver.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/settings/input_file.h"

#include "core/ops/time_seam.h"
#include "devices/d246/xmodem.h"
#include "sim/d246/rx_peer.h"
#include "tests/d246/console_fixture.h"

namespace tolva::d246::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A repeatable byte pattern. The i / 256 term shifts each 256-byte span, so byte 0 is 0 and byte
// 256 is (7936 + 1) & 0xFF = 1; a block stored in the wrong place would not match.
Bytes Pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 31 + i / 256) & 0xFF);
  return bytes;
}

// The file followed by the 0x1A filling of its last block.
Bytes Padded(Bytes bytes) {
  while (bytes.size() % xmodem::kBlockSize != 0) bytes.push_back(xmodem::kFiller);
  // For example, 300 bytes gain 84 filler bytes and become 384; an empty file gains none.
  return bytes;
}

class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/d246-upload-XXXXXX";
    // mkdtemp swaps the XXXXXX for a unique suffix in place and creates the folder.
    path_ = mkdtemp(name);
  }
  ~TempFolder() { fs::remove_all(path_); }
  // Overwrites any file of that name and returns its full path.
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return file;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Default behaviour except for whether the console sends an invitation at all.
sim::UploadBehaviour WithInvite(bool invite) {
  sim::UploadBehaviour behaviour;
  behaviour.invite = invite;
  return behaviour;
}

// Default behaviour except for whether the console acknowledges EOT.
sim::UploadBehaviour WithEotAck(bool ack) {
  sim::UploadBehaviour behaviour;
  behaviour.ackEot = ack;
  return behaviour;
}

class DriverUpload : public ConsoleTest {
 protected:
  // Every call rewrites the same driver.bin, so cases in one test never see an earlier file.
  bool Upload(const Bytes& file, const std::string& name = "M23X") {
    return Run(new TWriteDriverThread(shell, panel, name, folder.Write("driver.bin", file)));
  }
  TempFolder folder;
};

// An invitation of 'C' selects CRC packets of 133 bytes; NAK selects checksum packets of 132
// bytes. The sizes cover an empty file, exactly one block, one byte past it, 301 blocks and
// exactly 256 blocks.
TEST_F(DriverUpload, SendsFilesOfEverySizeInBothVariants) {
  const struct {
    size_t size;
    uint8_t invitation;
    int packetSize;
  } cases[] = {
      {0, 'C', 133},   {128, 'C', 133},         {129, xmodem::kNak, 132},
      {300 * 128 + 5, 'C', 133}, {256 * 128, xmodem::kNak, 132},
  };
  for (const auto& c : cases) {
    sim::UploadBehaviour behaviour;
    behaviour.invitation = c.invitation;
    device->SetUploadBehaviour(behaviour);
    const Bytes file = Pattern(c.size);
    ASSERT_TRUE(Upload(file)) << c.size << ": " << view.LastStatus();
    EXPECT_EQ(view.LastStatus(), "Запись файла завершилась успешно");
    const sim::UploadRecord record = device->LastUpload();
    EXPECT_TRUE(record.finished) << c.size;
    EXPECT_EQ(record.name, "M23X");
    EXPECT_EQ(record.data, Padded(file)) << c.size;
    EXPECT_EQ(record.badPackets, 0) << c.size;
    EXPECT_EQ(record.eotCount, 1) << c.size;
    // One packet per started 128-byte block: 0 bytes gives 0 packets, 129 gives 2, and 300 * 128 +
    // 5 gives 301.
    ASSERT_EQ(record.packetSizes.size(), (c.size + 127) / 128) << c.size;
    for (int size : record.packetSizes) ASSERT_EQ(size, c.packetSize) << c.size;
    // Only the 301-block case gets here; 256 * 128 has exactly 256 numbers. Index 254 holds block
    // 255 and index 255 holds the wrapped number.
    if (record.blockNumbers.size() > 256) {
      EXPECT_EQ(record.blockNumbers[254], 255);
      EXPECT_EQ(record.blockNumbers[255], 1);  // the 256th block: 0 is never used
    }
    EXPECT_EQ(Commands().back(), "AT$EXIT");
    device->ClearCommands();
  }
}

// A 300-byte file is three blocks. Block 2 is refused twice and accepted on its third send, so the
// numbers seen are 1, 2, 2, 2, 3.
TEST_F(DriverUpload, ABlockRefusedTwiceIsWrittenOnTheThirdSend) {
  sim::UploadBehaviour behaviour;
  behaviour.nakBlock = 2;
  behaviour.nakTimes = 2;
  device->SetUploadBehaviour(behaviour);
  const Bytes file = Pattern(300);
  ASSERT_TRUE(Upload(file)) << view.LastStatus();
  const auto record = device->LastUpload();
  EXPECT_EQ(record.data, Padded(file));
  EXPECT_EQ(record.blockNumbers, (std::vector<uint8_t>{1, 2, 2, 2, 3}));
}

// The first block is refused on all three sends. No EOT follows, AT$UPLOAD stays the last command,
// and the panel is only ended, never filled.
TEST_F(DriverUpload, ABlockRefusedThreeTimesStopsTheUploadWithoutExit) {
  sim::UploadBehaviour behaviour;
  behaviour.nakTimes = 3;
  device->SetUploadBehaviour(behaviour);
  EXPECT_FALSE(Upload(Pattern(128)));
  EXPECT_EQ(view.LastStatus(), "Ошибка записи блока 1 из 2");
  EXPECT_EQ(device->LastUpload().packetSizes.size(), 3u);
  EXPECT_EQ(device->LastUpload().eotCount, 0);
  EXPECT_EQ(Commands().back(), "AT$UPLOAD=M23X");
  EXPECT_EQ(panel.steps, (std::vector<std::string>{"EndOperation"}));
}

// 1024 bytes fill exactly eight blocks. 1025 needs a ninth, which the console refuses three times,
// so it stores the same 1024 bytes in both cases.
TEST_F(DriverUpload, TheConsoleRefusesAFileLargerThanItsFreeSpace) {
  device->SetIdentity("246-00012-34567890", "2.14", "1");  // 1 kB: eight blocks
  const struct {
    size_t size;
    bool fits;
    const char* status;
  } cases[] = {
      {1024, true, "Запись файла завершилась успешно"},
      {1025, false, "Ошибка записи блока 9 из 9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Upload(Pattern(c.size)), c.fits) << c.size;
    EXPECT_EQ(view.LastStatus(), c.status) << c.size;
    EXPECT_EQ(device->LastUpload().finished, c.fits) << c.size;
    EXPECT_EQ(device->LastUpload().refusedForSpace, c.fits ? 0 : 3) << c.size;
    EXPECT_EQ(device->LastUpload().data.size(), 1024u) << c.size;
  }
}

// The invitation arrives 2500 ms in, after stray bytes. The 129-byte file must still go out as two
// checksum packets.
TEST_F(DriverUpload, GarbageBeforeALateInvitationIsSkipped) {
  sim::UploadBehaviour behaviour;
  behaviour.invitation = xmodem::kNak;
  behaviour.inviteDelayMs = 2500;  // after the first 2000 ms read
  behaviour.garbageBefore = "\x00\xFFzz";
  device->SetUploadBehaviour(behaviour);
  ASSERT_TRUE(Upload(Pattern(129))) << view.LastStatus();
  EXPECT_EQ(device->LastUpload().packetSizes, (std::vector<int>{132, 132}));
}

TEST_F(DriverUpload, NoInvitationAndUnacknowledgedEotEndWithTheirMessages) {
  const struct {
    const char* what;
    sim::UploadBehaviour behaviour;
    std::string status;
    int eots;
  } cases[] = {
      {"no invitation", WithInvite(false), "Приёмник не присылает байты приглашения", 0},
      {"EOT never acknowledged", WithEotAck(false), "Ошибка отправки  EOT", 4},
  };
  // With no invitation nothing is sent. With EOT never acknowledged, EOT goes out four times
  // before the stop.
  for (const auto& c : cases) {
    device->SetUploadBehaviour(c.behaviour);
    device->ClearCommands();
    EXPECT_FALSE(Upload(Pattern(10))) << c.what;
    EXPECT_EQ(view.LastStatus(), c.status) << c.what;
    EXPECT_EQ(device->LastUpload().eotCount, c.eots) << c.what;
    EXPECT_EQ(Commands().back(), "AT$UPLOAD=M23X") << c.what;  // no "AT$EXIT" after a stop
  }
}

// The worker is started directly and shut down while it waits for an invitation. It must end
// within 3 s, touch no panel step, and not report the missed invitation.
TEST_F(DriverUpload, ClosingTheProgramEndsAWaitingUploadAtOnce) {
  device->SetUploadBehaviour(WithInvite(false));
  auto* worker = new TWriteDriverThread(shell, panel, "M23X", folder.Write("driver.bin", Pattern(10)));
  worker->Start();
  // Waits, polling every 10 ms, until the upload command has gone out, so the shutdown hits the
  // invitation wait.
  ASSERT_TRUE(loop.RunUntil([this] { return Sent("AT$UPLOAD=M23X"); }, 10000, /*pollMs=*/10));
  EXPECT_TRUE(shell.ShutdownWorkers(3000));  // the invitation wait alone would last 14 s
  EXPECT_TRUE(panel.steps.empty());
  EXPECT_NE(view.LastStatus(), "Приёмник не присылает байты приглашения");
}

// A file that cannot be read is refused before the port is opened: checked
// before a byte is read, so a device or a pipe cannot fill the memory.
TEST_F(DriverUpload, AFileThatIsNoDriverFailsBeforeThePortIsUsed) {
  // Nothing ever writes to this pipe, so reading it would block.
  const std::string fifo = folder.Path() + "/pipe.bin";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = folder.Write("huge.bin", {});
  fs::resize_file(huge, kDriverFileLimit + 1);  // sparse: no disk is used
  const struct {
    const char* what;
    std::string path;
    std::string reason;
  } cases[] = {
      {"missing", folder.Path() + "/missing.bin", std::strerror(ENOENT)},
      {"a folder", folder.Path(), "это папка, а не файл"},
      {"an endless device", "/dev/zero", "не обычный файл"},
      {"a pipe nobody writes to", fifo, "не обычный файл"},
      {"past the driver limit", huge, "файл больше 4 МиБ"},
  };
  // Every bad path fails with the same opening message followed by its own reason. No command is
  // sent, and the wait for the port is never announced.
  for (const auto& c : cases) {
    view.statuses.clear();
    EXPECT_FALSE(Run(new TWriteDriverThread(shell, panel, "M23X", c.path))) << c.what;
    EXPECT_EQ(view.LastStatus(),
              "При записи настроек произошла ошибка: Не удалось открыть файл драйвера " + c.path + ": " + c.reason)
        << c.what;
    EXPECT_TRUE(Commands().empty()) << c.what;
    EXPECT_EQ(std::count(view.statuses.begin(), view.statuses.end(), "Ожидание соединения с com портом..."), 0)
        << c.what;
  }
}

// lrzsz's receiver on the far end of a pseudo-terminal.
class RxInterop : public ::testing::TestWithParam<std::tuple<bool, size_t>> {};

// Uses its own loop, view, shell and panel rather than a fixture, with rx as the receiver in CRC
// or checksum mode.
TEST_P(RxInterop, RxWritesTheFileFollowedByItsFilling) {
  if (!sim::RxPeer::Available()) GTEST_SKIP() << "rx (lrzsz) is not installed";
  const auto [crc, size] = GetParam();
  TempFolder folder;
  sim::RxPeer peer(folder.Path(), crc);
  std::string error;
  ASSERT_TRUE(peer.Start(error)) << error;

  // Short pauses only while the transfer runs; full length comes back once it is done.
  SetPauseScalePercent(5);
  EventLoop loop;
  RecordingView view;
  Shell shell(loop, view);
  RecordingPanel panel;
  shell.Link().SetPortName(peer.PortPath());
  shell.SetSelectedModel(Model::D246);
  const Bytes file = Pattern(size);
  const std::string path = folder.Write("source.bin", file);

  bool done = false;
  bool succeeded = false;
  // Past 255 blocks rx wants the published wrap of block numbers (255 -> 0).
  const auto numbering = size > 255 * 128 ? xmodem::Numbering::Published : xmodem::Numbering::Console;
  auto* worker = new TWriteDriverThread(shell, panel, "M23X", path, numbering);
  // onDone records success and sets the flag that the loop below waits for.
  worker->onDone = [&] {
    succeeded = worker->Succeeded();
    done = true;
  };
  worker->Start();
  ASSERT_TRUE(loop.RunUntil([&] { return done; }, 60000));
  SetPauseScalePercent(100);
  EXPECT_TRUE(succeeded) << view.LastStatus();
  // rx must exit with code 0, and the file it saved must keep the filler of the last block.
  EXPECT_EQ(peer.WaitRxExit(5000), 0);
  EXPECT_EQ(peer.ReceivedFile(), Padded(file));
}

// Four cases: checksum and CRC, each with 1000 and 38401 bytes.
INSTANTIATE_TEST_SUITE_P(ChecksumAndCrc, RxInterop,
                         ::testing::Combine(::testing::Values(false, true), ::testing::Values(1000, 300 * 128 + 1)),
                         [](const auto& info) {
                           // Builds names such as Crc_38401 from the mode and the size.
                           return std::string(std::get<0>(info.param) ? "Crc" : "Checksum") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tolva::d246::test
