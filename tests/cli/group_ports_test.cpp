// Which ports a run on many ports goes over: those given, then with
// --all-ports every listed port that no other program holds; nothing is
// opened to decide it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/group_run.h"

namespace tolva::cli {
namespace {

// Builds one listed port; a non-empty heldBy marks it as held by another program, and only such
// ports are left out by --all-ports.
PortInfo Listed(const std::string& path, const std::string& heldBy = {}) {
  PortInfo port;
  port.path = path;
  port.heldBy = heldBy;
  return port;
}

// The shared list has two free ports with a held one between them, so the expected order shows
// both the order of the list and what is skipped.
TEST(GroupPorts, AllPortsAddsTheFreeListedPortsToThoseGiven) {
  const std::vector<PortInfo> system = {Listed("/dev/ttyUSB0"), Listed("/dev/ttyUSB1", "minicom (pid 812)"),
                                        Listed("/dev/ttyUSB2")};
  const struct {
    const char* what;
    std::vector<std::string> given;
    std::vector<PortInfo> listed;
    bool ok;
    // Compared with Ports() only when Check succeeds; told is looked for in the first line Check
    // returns.
    std::vector<std::string> ports;  // when ok
    const char* told;                // when refused
  } cases[] = {
      {"the free ones, a held one left out", {}, system, true, {"/dev/ttyUSB0", "/dev/ttyUSB2"}, nullptr},
      {"a given port first, not twice", {"/dev/ttyUSB2"}, system, true, {"/dev/ttyUSB2", "/dev/ttyUSB0"}, nullptr},
      {"a held port given by name is kept", {"/dev/ttyUSB1"}, system, true,
       {"/dev/ttyUSB1", "/dev/ttyUSB0", "/dev/ttyUSB2"}, nullptr},
      {"every port held", {}, {Listed("/dev/ttyUSB1", "minicom (pid 812)")}, false, {}, "--all-ports: свободных портов нет"},
      {"no port at all", {}, {}, false, {}, "--all-ports: свободных портов нет"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GroupRequest request;
    // The same command for every case; only the ports given and the listed ports change.
    request.command = {"g27", "read", "--model", "g27", "--"};
    request.ports = c.given;
    request.allPorts = true;
    const std::vector<PortInfo> listed = c.listed;
    // The lambda holds its own copy of the case's list, so it stays valid for as long as run may
    // call it.
    request.listPorts = [listed] { return listed; };
    GroupRun run(request);
    // Check decides the ports; Ports() is read only after a successful Check, and a refusal must
    // give at least one line naming the reason.
    const GroupRun::Checked checked = run.Check();
    ASSERT_EQ(checked.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(run.Ports(), c.ports);
    } else {
      // Guards front(), which on an empty vector would be undefined.
      ASSERT_FALSE(checked.lines.empty());
      EXPECT_NE(checked.lines.front().find(c.told), std::string::npos) << checked.lines.front();
    }
  }
}

}  // namespace
}  // namespace tolva::cli
