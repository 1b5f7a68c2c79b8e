// The Win32 serial back end, the port list and the profile key against a real
// Windows (or Wine) system. The ports and the key are set up by whoever runs
// the program (.ci/check-windows.sh maps Wine COM ports to pseudo-terminals
// and writes the key); without that set-up these tests are skipped.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/serial/serial_port.h"
#include "core/serial/win32_errors.h"
#include "core/settings/default_profile.h"

namespace tolva {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, ',');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// TOLVA_TEST_PORTS: COM ports that exist; TOLVA_TEST_SILENT_PORT: one of them
// whose other end never sends.
TEST(Win32Ports, TheRegistryListsEveryMappedPortAndEachOpens) {
  const auto expected = Split(Environment("TOLVA_TEST_PORTS"));
  if (expected.empty()) GTEST_SKIP() << "TOLVA_TEST_PORTS names no mapped ports";
  const auto listed = ListSystemPorts();
  for (const auto& port : expected) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), port), listed.end()) << port << " not in " << ListSystemPortsText();
    PortError error;
    auto backend = OpenSystemPort(port, std::make_shared<CancelSignal>(), error);
    ASSERT_TRUE(backend) << port << ": " << error.text;
    EXPECT_TRUE(backend->Configure({9600, 8, 'N', 1}, error)) << error.text;
  }
  // COM10 and above open only through the device namespace; names sort by number.
  const auto com9 = std::find(listed.begin(), listed.end(), "COM9");
  const auto com12 = std::find(listed.begin(), listed.end(), "COM12");
  if (com9 != listed.end() && com12 != listed.end()) EXPECT_LT(com9, com12);
}

TEST(Win32Ports, OpenFailuresAreToldAsOnLinux) {
  PortError error;
  EXPECT_FALSE(OpenSystemPort("COM199", std::make_shared<CancelSignal>(), error));
  EXPECT_EQ(error.code, 2);  // ERROR_FILE_NOT_FOUND, kept
  EXPECT_EQ(error.text.rfind("Cannot open COM199: there is no such port (", 0), 0u) << error.text;

  // Windows refuses a port another program has with ERROR_ACCESS_DENIED (Wine
  // lets a port be opened twice, so the texts are checked by code).
  struct Case {
    unsigned long code;
    std::string text;  // the whole text, or its start when it ends with the system's words
    bool whole;
  };
  const std::vector<Case> cases = {
      {5, "COM3 is in use by another program; close it and try again", true},
      {32, "COM3 is in use by another program; close it and try again", true},
      {3, "Cannot open COM3: there is no such port (", false},
      {87, "Cannot open COM3: ", false},
  };
  for (const auto& c : cases) {
    const PortError told = Win32OpenError("COM3", c.code);
    EXPECT_EQ(told.code, static_cast<int>(c.code));
    if (c.whole) {
      EXPECT_EQ(told.text, c.text);
    } else {
      EXPECT_EQ(told.text.rfind(c.text, 0), 0u) << told.text;
      EXPECT_GT(told.text.size(), c.text.size()) << "the system's own words follow";
    }
  }
}

TEST(Win32Ports, ASilentReadEndsAtItsDeadlineOrWhenCancelled) {
  const std::string port = Environment("TOLVA_TEST_SILENT_PORT");
  if (port.empty()) GTEST_SKIP() << "TOLVA_TEST_SILENT_PORT names no port";
  auto cancel = std::make_shared<CancelSignal>();
  PortError error;
  auto backend = OpenSystemPort(port, cancel, error);
  ASSERT_TRUE(backend) << error.text;
  ASSERT_TRUE(backend->Configure({9600, 8, 'N', 1}, error)) << error.text;

  uint8_t buffer[16];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(backend->Read(buffer, sizeof buffer, DeadlineAfter(300), error), 0) << error.text;
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(20));

  // A read far from its deadline ends as soon as the signal is raised.
  auto read = std::async(std::launch::async, [&] {
    PortError readError;
    const int got = backend->Read(buffer, sizeof buffer, DeadlineAfter(120000), readError);
    return std::make_pair(got, readError);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the read start waiting; either way it must end
  cancel->Raise();
  ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const auto [got, readError] = read.get();
  EXPECT_EQ(got, -1);
  EXPECT_EQ(readError.text, CancelledError().text);
}

// TOLVA_TEST_PROFILE_APN: the APN the key holds (in whichever view it was written).
TEST(Win32Profile, TheKeyIsReadFromTheRegistry) {
  const std::string apn = Environment("TOLVA_TEST_PROFILE_APN");
  if (apn.empty()) GTEST_SKIP() << "TOLVA_TEST_PROFILE_APN is not set";
  const auto values = ReadProfileValues();
  ASSERT_TRUE(values.has_value());
  const DefaultProfileRecord profile = ProfileFromValues(values);
  EXPECT_EQ(profile.word, "custom");
  EXPECT_EQ(profile.apn, apn);
  EXPECT_EQ(profile.server1, "010.000.000.001");
}

}  // namespace
}  // namespace tolva

#endif  // _WIN32
