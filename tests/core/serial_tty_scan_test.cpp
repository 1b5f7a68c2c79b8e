// Which ttys of the kernel's tty class are offered as serial ports, on a
// made-up sysfs tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/serial/tty_scan.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;

class TtyScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tolva-tty-scan-" + std::to_string(getpid()));
    fs::create_directories(Sys());
    fs::create_directories(Dev());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Sys() const { return root_ / "sys"; }
  fs::path Dev() const { return root_ / "dev"; }

  // A tty: with or without a device behind it, with a UART type file, with a node in dev.
  void AddTty(const std::string& name, bool hasDevice, const std::string& uartType, bool hasNode) {
    fs::create_directories(Sys() / name);
    if (hasDevice) fs::create_directories(Sys() / name / "device");
    if (!uartType.empty()) std::ofstream(Sys() / name / "type") << uartType << "\n";
    if (hasNode) std::ofstream(Dev() / name) << "";
  }

  fs::path root_;
};

TEST_F(TtyScanTest, OffersRealPortsOnlyInMenuOrder) {
  struct Tty {
    std::string name;
    bool hasDevice;
    std::string uartType;
    bool hasNode;
  };
  const Tty ttys[] = {
      {"tty0", false, "", true},        // a virtual terminal
      {"ttyS10", true, "4", true},      // a 16550A
      {"ttyS2", true, "4", true},
      {"ttyS1", true, "0", true},       // no UART behind it
      {"ttyUSB0", true, "", true},      // an adapter: no type file
      {"ttyUSB1", true, "", false},     // unplugged: no device node left
      {"ttyACM0", true, "", true},
  };
  for (const Tty& tty : ttys) AddTty(tty.name, tty.hasDevice, tty.uartType, tty.hasNode);
  const std::string dev = Dev().string();
  EXPECT_EQ(ScanTtyClass(Sys().string(), dev),
            (std::vector<std::string>{dev + "/ttyS2", dev + "/ttyS10", dev + "/ttyUSB0", dev + "/ttyACM0"}));
}

TEST_F(TtyScanTest, NoTtyClassMeansNoPorts) {
  EXPECT_TRUE(ScanTtyClass((root_ / "missing").string(), Dev().string()).empty());
}

}  // namespace
}  // namespace tolva
