// Who holds a port open, read from a made-up process table: the holders are
// named, and ModemManager among them brings the hint on keeping it away.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/serial/port_holder.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;

// Each test builds a scratch directory named after this test process's pid, holding a proc tree
// and two empty files that serve as serial ports; only port_ is ever asked about, while other_
// gives processes something else to hold.
class MadeUpProc : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tolva-proc-" + std::to_string(getpid()));
    // Clearing first drops whatever an earlier run with the same pid left behind, so processes
    // from that run cannot turn up as holders.
    fs::remove_all(root_);
    fs::create_directories(root_ / "proc");
    port_ = (root_ / "ttyUSB0").string();
    std::ofstream(port_) << "";
    other_ = (root_ / "ttyUSB1").string();
    std::ofstream(other_) << "";
  }
  void TearDown() override { fs::remove_all(root_); }

  // A process named name holding the given files open.
  void Process(const std::string& pid, const std::string& name, const std::vector<std::string>& open) {
    const fs::path dir = root_ / "proc" / pid;
    fs::create_directories(dir / "fd");
    std::ofstream(dir / "comm") << name << "\n";
    int fd = 3;
    // Each open file becomes a symlink under fd, numbered from 3 upward, pointing at the file's
    // canonical path; canonical needs the file to exist, so only files that exist can be held.
    for (const std::string& file : open) fs::create_symlink(fs::canonical(file), dir / "fd" / std::to_string(fd++));
  }
  std::string Describe() const { return DescribePortHoldersIn((root_ / "proc").string(), port_); }

  fs::path root_;
  std::string port_;
  std::string other_;
};

TEST_F(MadeUpProc, NamesTheHoldersAndHintsOnModemManagerOnlyWhenItHoldsThePort) {
  // ModemManager at pid 900 holds only the other port, so the first description names minicom
  // alone and carries no hint.
  Process("812", "minicom", {port_});
  Process("900", "ModemManager", {other_});
  EXPECT_EQ(Describe(), "minicom (pid 812)");

  Process("901", "ModemManager", {port_});
  const std::string text = Describe();
  EXPECT_NE(text.find("minicom (pid 812)"), std::string::npos) << text;
  EXPECT_NE(text.find("ModemManager (pid 901)"), std::string::npos) << text;
  EXPECT_EQ(text.find("pid 900"), std::string::npos) << text;
  // Once ModemManager holds the port itself, both holders are named and the text carries the udev
  // property used to keep it away.
  EXPECT_NE(text.find("ID_MM_DEVICE_IGNORE"), std::string::npos) << text;
}

TEST_F(MadeUpProc, NoHolderAndAMissingPortSayNothing) {
  Process("812", "minicom", {other_});
  EXPECT_EQ(Describe(), "");
  // A port path that does not exist yields an empty description, the same as a port nobody holds.
  EXPECT_EQ(DescribePortHoldersIn((root_ / "proc").string(), (root_ / "missing").string()), "");
}

}  // namespace
}  // namespace tolva

#endif  // !_WIN32
