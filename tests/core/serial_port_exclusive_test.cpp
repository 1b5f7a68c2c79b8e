// A port is ours alone: one that another program holds is refused before it
// is opened, with the holder named, and while ours nobody else may open it.
#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/serial/cancel_signal.h"
#include "core/serial/serial_port.h"

namespace tolva {
namespace {

// A pseudo-terminal whose master this test holds (as a simulated device does).
class PtyPair : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    path_ = name;
  }
  void TearDown() override {
    EndHolder();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Another process that has the port open, as `cat /dev/ttyUSB0` would;
  // keepMaster: it holds the master too, as a device simulator does.
  void StartHolder(bool keepMaster) {
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    holder_ = fork();
    ASSERT_GE(holder_, 0);
    if (holder_ == 0) {
      close(ready[0]);
      close(hold[1]);
      if (!keepMaster) close(master_);
      close(slave_);
      const int fd = open(path_.c_str(), O_RDWR | O_NOCTTY);
      const char byte = fd >= 0 ? 'y' : 'n';
      (void)!write(ready[1], &byte, 1);
      char ignored;
      while (read(hold[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    release_ = hold[1];
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);  // blocks until the holder has the port
    close(ready[0]);
    ASSERT_EQ(byte, 'y');
  }
  void EndHolder() {
    if (holder_ <= 0) return;
    close(release_);
    int status = 0;
    waitpid(holder_, &status, 0);
    holder_ = -1;
  }

  std::unique_ptr<PortBackend> Open(PortError& error) {
    return OpenSystemPort(path_, std::make_shared<CancelSignal>(), error);
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  pid_t holder_ = -1;
  int release_ = -1;
};

TEST_F(PtyPair, APortAnotherProgramHoldsIsRefusedAtOnceWithTheHolderNamed) {
  close(slave_);
  slave_ = -1;
  StartHolder(/*keepMaster=*/false);
  PortError error;
  EXPECT_EQ(Open(error), nullptr);
  EXPECT_EQ(error.code, EBUSY);
  EXPECT_NE(error.text.find(path_ + " is in use by another program ("), std::string::npos) << error.text;
  EXPECT_NE(error.text.find("(pid " + std::to_string(holder_) + ")"), std::string::npos) << error.text;

  EndHolder();
  auto port = Open(error);
  EXPECT_NE(port, nullptr) << error.text;
}

// tolva-devsim keeps the line's far end (master and a slave descriptor) open
// all along; that is the device, not a competitor.
TEST_F(PtyPair, TheFarEndOfAPseudoTerminalIsNoCompetitor) {
  StartHolder(/*keepMaster=*/true);
  close(slave_);
  slave_ = -1;
  PortError error;
  EXPECT_NE(Open(error), nullptr) << error.text;
}

TEST_F(PtyPair, APortIsReservedWhileOursAndFreedWhenClosed) {
  PortError error;
  auto port = Open(error);
  ASSERT_NE(port, nullptr) << error.text;
  int exclusive = 0;
  ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);
  port.reset();
  ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);  // the next open (of a user who is not root) must not find it reserved
}

}  // namespace
}  // namespace tolva

#endif  // !_WIN32
