// tolva-cli on many ports at once against simulated G27 modems, each on its
// own pseudo-terminal, switched on one after another as on a workbench.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/bundle/support_bundle.h"
#include "core/bundle/tar_archive.h"
#include "sim/g27/g27_device.h"
#include "sim/g27x/g27x_device.h"
#include "sim/switch/switch_device.h"
#include "tests/cli/cli_announce.h"
#include "tests/cli/cli_process.h"
#include "tests/support/g27_bench.h"

namespace tolva::testing {
namespace {

constexpr int kRunMs = 120000;  // eight writes and a banner wait that fails, on a loaded machine
// The status tolva-cli prints on standard error after "<port>: " while it waits for that port's
// banner. Tests wait for it before switching a modem on.
constexpr const char* kWaitingForBanner = "Установка связи с устройством...";

std::string ImeiOf(int n) { return BenchImei(n); }

class CliBench : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips the test rather than failing it when the tolva-cli binary is not built.
    if (!std::filesystem::exists(CliPath())) GTEST_SKIP() << CliPath() << " is not built";
  }

  std::string Write(const std::string& name, const std::string& text) { return bench_.Write(name, text); }
  void MakeModems(int n) { bench_.MakeModems(n); }

  // "g27 write --port A --port B ... --file site.ini" and more.
  std::vector<std::string> WriteArgs(const std::vector<std::string>& more) const {
    // Every write names the g27 model and site.ini in the bench directory. Each bench port is then
    // added as its own --port, and the extra words go last.
    std::vector<std::string> args = {"g27", "write", "--model", "g27", "--file", (dir_ / "site.ini").string()};
    for (const std::string& path : paths_) args.insert(args.end(), {"--port", path});
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  std::unique_ptr<CliProcess> Start(const std::vector<std::string>& args) {
    // Pauses are cut to 10 percent, and the journal is written to journal.jsonl in the bench
    // directory. Started() is only an EXPECT, so the process is returned even when it failed to
    // start.
    auto process = std::make_unique<CliProcess>(
        args, std::vector<std::string>{"TOLVA_PAUSE_PERCENT=10", "TOLVA_JOURNAL=" + (dir_ / "journal.jsonl").string()});
    EXPECT_TRUE(process->Started());
    return process;
  }

  // The technician restarts the modems one after another, each once its port waits for it.
  void RestartInTurn(CliProcess& process, const std::vector<int>& which) {
    // Each modem is switched on only after its own port prints the waiting line, so a banner is
    // never sent before the port looks. An ASSERT failure here returns only from this helper, so
    // the calling test carries on.
    for (int i : which) {
      ASSERT_TRUE(process.WaitForErr(paths_[i] + ": " + kWaitingForBanner, kRunMs)) << process.Err();
      ASSERT_TRUE(AnnounceUntilHeard(process, *modems_[i])) << paths_[i] << "\n" << process.Err();
    }
  }

  // The JSON lines on standard output, by port.
  static std::map<std::string, nlohmann::json> LinesByPort(const std::string& out) {
    // Each output line must be one JSON object; a line that isn't makes parse throw. A later line
    // for the same Port replaces an earlier one.
    std::map<std::string, nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json j = nlohmann::json::parse(line);
      lines[j.at("Port").get<std::string>()] = j;
    }
    return lines;
  }

  // Waits for tolva-cli's end with code; its JSON lines by port, one for each modem's port.
  std::map<std::string, nlohmann::json> Finish(CliProcess& process, int code) const {
    // Checks a normal exit with the expected code. Comparing the map size with the port count also
    // catches two lines for one port, since they collapse into one entry.
    const CliEnd end = process.Finish(kRunMs);
    EXPECT_TRUE(end.exited) << process.Err();
    EXPECT_EQ(end.code, code) << process.Err();
    auto lines = LinesByPort(process.Out());
    EXPECT_EQ(lines.size(), paths_.size()) << process.Out();
    return lines;
  }

  std::map<std::string, nlohmann::json> JournalByPort() const { return bench_.JournalByPort(); }

  // bench_ must be declared before the references below. Members are built in declaration order,
  // so it exists before they bind to it. Tests that push into paths_ change bench_.paths itself.
  G27Bench bench_{"tolva-bench-"};
  const std::filesystem::path& dir_ = bench_.Dir();
  std::vector<std::string>& paths_ = bench_.paths;
  std::vector<std::unique_ptr<sim::SimG27>>& modems_ = bench_.modems;
};

TEST_F(CliBench, EachModemGetsItsOwnValuesByImeiAndIsJournalledWithItsPort) {
  MakeModems(3);
  // Rows in another order than the ports, and one for a modem not on the bench.
  Write("per-modem.csv", "Imei;TcpPort\n" + ImeiOf(2) + ";7002\n" + ImeiOf(0) + ";7000\n" + ImeiOf(1) +
                             ";7001\n356938035649999;7999\n");
  auto process = Start(WriteArgs({"--each", (dir_ / "per-modem.csv").string()}));
  RestartInTurn(*process, {0, 1, 2});
  const auto lines = Finish(*process, 0);
  const auto journal = JournalByPort();
  ASSERT_EQ(journal.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(paths_[i]);
    // Modem i gets TcpPort 7000+i from its row, and the APN from site.ini, which every modem
    // shares.
    EXPECT_EQ(modems_[i]->Value("TCPPORT"), std::to_string(7000 + i));
    EXPECT_EQ(modems_[i]->Value("APN"), "bench.apn");
    const nlohmann::json& line = lines.at(paths_[i]);
    EXPECT_EQ(line.value("Imei", ""), ImeiOf(i));
    EXPECT_EQ(line.value("Result", ""), "written");
    EXPECT_EQ(journal.at(paths_[i]).value("serial", ""), ImeiOf(i));
  }
  // The summary counts three done, none failed and none not started; the unmatched row is not
  // counted.
  EXPECT_NE(process->Err().find("Итог: готово 3, с ошибкой 0, не начато 0"), std::string::npos) << process->Err();
  // The row no modem took is told, not given to anyone.
  EXPECT_NE(process->Err().find("(Imei=356938035649999): ни одно устройство не подошло"), std::string::npos)
      << process->Err();
}

TEST_F(CliBench, ASilentModemFailsAfterTheOthersAreDoneAndIsNamed) {
  MakeModems(3);
  sim::Faults silent;
  silent.silent = true;
  modems_[1]->SetFaults(silent);
  // Keyed by port: the silent modem's row is never taken.
  Write("per-port.csv", "Port,TcpPort\n" + paths_[0] + ",7100\n" + paths_[1] + ",7101\n" + paths_[2] + ",7102\n");
  // The wait for a banner shortened from 30 s, as a bench whose modems restart within seconds sets it.
  constexpr int kBannerWaitS = 6;
  auto process = Start(WriteArgs({"--each", (dir_ / "per-port.csv").string(), "--banner-wait",
                                  std::to_string(kBannerWaitS)}));
  // The clock starts when port 1 begins its wait. The other two modems are restarted and written
  // while it runs.
  ASSERT_TRUE(process->WaitForErr(paths_[1] + ": " + kWaitingForBanner, kRunMs)) << process->Err();
  const auto waitBegan = std::chrono::steady_clock::now();
  RestartInTurn(*process, {0, 2});
  const std::string gaveUp = paths_[1] + ": Не удалось подключиться к устройству";
  ASSERT_TRUE(process->WaitForErr(gaveUp, kRunMs)) << process->Err();
  const auto waited = std::chrono::steady_clock::now() - waitBegan;
  // A second's slack: the test may see the line that began the wait late.
  EXPECT_GE(waited, std::chrono::seconds(kBannerWaitS - 1));
  EXPECT_LT(waited, std::chrono::seconds(30)) << "the banner wait kept its default length";
  const auto lines = Finish(*process, 1);
  for (int done : {0, 2}) {
    // In standard error, the success lines for ports 0 and 2 must come before port 1's give-up
    // line.
    const size_t written = process->Err().find(paths_[done] + ": Запись настроек завершилась успешно");
    ASSERT_NE(written, std::string::npos) << process->Err();
    EXPECT_LT(written, process->Err().find(gaveUp)) << "the others were done first";
  }
  EXPECT_EQ(lines.at(paths_[0]).value("Result", ""), "written");
  EXPECT_EQ(lines.at(paths_[2]).value("Result", ""), "written");
  // The silent port fails with a non-empty error and leaves no journal record, and tolva-cli exits
  // with 1.
  EXPECT_EQ(lines.at(paths_[1]).value("Result", ""), "failed");
  EXPECT_FALSE(lines.at(paths_[1]).value("Error", "").empty());
  EXPECT_EQ(modems_[0]->Value("TCPPORT"), "7100");
  EXPECT_EQ(modems_[2]->Value("TCPPORT"), "7102");
  const auto journal = JournalByPort();
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal.count(paths_[1]), 0u);
  EXPECT_NE(process->Err().find("Итог: готово 2, с ошибкой 1, не начато 0"), std::string::npos) << process->Err();
  EXPECT_NE(process->Err().find("  " + paths_[1] + "  g27  -  ошибка: "), std::string::npos) << process->Err();
}

TEST_F(CliBench, OneOfEightUnpluggedMidWriteFailsWhileTheOtherSevenFinish) {
  MakeModems(8);
  const int unplugged = 3;
  // It takes the write's first value and never answers: the plug is pulled then.
  sim::Faults stuck;
  // The modem goes quiet from the first APN command onward.
  stuck.silentOn = {"AT$APN=*"};
  modems_[unplugged]->SetFaults(stuck);
  auto process = Start(WriteArgs({}));
  RestartInTurn(*process, {0, 1, 2, 3, 4, 5, 6, 7});
  // Hanging up only after the modem has received the APN command pulls the plug in the middle of a
  // write, not before it starts.
  ASSERT_TRUE(modems_[unplugged]->WaitForCommand(
      [](const std::string& command) { return command.rfind("AT$APN=", 0) == 0; }, kRunMs));
  modems_[unplugged]->HangUp();
  const auto lines = Finish(*process, 1);
  const auto journal = JournalByPort();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(paths_[i]);
    const nlohmann::json& line = lines.at(paths_[i]);
    EXPECT_EQ(line.value("Imei", ""), ImeiOf(i));
    if (i == unplugged) {
      EXPECT_EQ(line.value("Result", ""), "failed");
      EXPECT_FALSE(line.value("Error", "").empty());
      EXPECT_EQ(journal.count(paths_[i]), 0u);
    } else {
      EXPECT_EQ(line.value("Result", ""), "written");
      EXPECT_EQ(modems_[i]->Value("APN"), "bench.apn");
      EXPECT_EQ(journal.count(paths_[i]), 1u);
    }
  }
  // Seven ports are written and journalled, while the unplugged one fails with exit code 1.
  EXPECT_NE(process->Err().find("Итог: готово 7, с ошибкой 1, не начато 0"), std::string::npos) << process->Err();
}

TEST_F(CliBench, CtrlCStopsThePortsStillWaitingAndSaysWhichWereWritten) {
  MakeModems(2);
  auto process = Start(WriteArgs({}));
  RestartInTurn(*process, {0});
  ASSERT_TRUE(process->WaitForErr(paths_[0] + ": Запись настроек завершилась успешно", kRunMs)) << process->Err();
  // SIGINT arrives after port 0 is done and while port 1 still waits. Port 1 is reported "not
  // started", and the exit code is 1.
  process->Signal(SIGINT);  // the second modem is never switched on
  const auto lines = Finish(*process, 1);
  EXPECT_EQ(lines.at(paths_[0]).value("Result", ""), "written");
  EXPECT_EQ(lines.at(paths_[1]).value("Result", ""), "not started");
  EXPECT_EQ(JournalByPort().size(), 1u);
  EXPECT_NE(process->Err().find("Итог: готово 1, с ошибкой 0, не начато 1"), std::string::npos) << process->Err();
  // The per-port summary row for the written port shows its model and IMEI.
  EXPECT_NE(process->Err().find("  " + paths_[0] + "  g27  " + ImeiOf(0) + "  готово: записано"), std::string::npos)
      << process->Err();
}

// Nothing one port's read learns (SIM count, versions) reaches the other's, nor its exchange log.
TEST_F(CliBench, TwoG27XReadAtOncePrintAndTraceEachTheirOwnModem) {
  std::vector<std::unique_ptr<sim::SimG27X>> modems;
  const std::string trace = (dir_ / "trace.txt").string();
  // --trace comes before the command as a global option. --no-wait skips the banner wait because
  // these modems answer at once.
  std::vector<std::string> args = {"--trace", trace, "g27x", "read", "--model", "g27x", "--no-wait"};
  // The first modem has two SIMs and the second one. Each IMEI comes from its SIM count, so a
  // value that leaked across ports would show up in the checks below.
  for (int sims : {2, 1}) {
    std::string path, error;
    auto line = sim::MakePtyLine(path, error);
    ASSERT_NE(line, nullptr) << error;
    modems.push_back(std::make_unique<sim::SimG27X>(std::move(line), sims, "7.2.7.7001"));
    modems.back()->SetValue("MDMID", ImeiOf(sims));
    modems.back()->Start();  // still in its configuration mode: no banner wait
    // Ports are added here without MakeModems, so paths_[0] is the two-SIM modem.
    paths_.push_back(path);
    args.insert(args.end(), {"--port", path});
  }
  auto process = Start(args);
  const auto lines = Finish(*process, 0);
  EXPECT_EQ(lines.at(paths_[0]).value("Imei", ""), ImeiOf(2));
  EXPECT_EQ(lines.at(paths_[0]).value("SimCount", 0), 2);
  // Only the two-SIM modem has a non-null second-SIM APN.
  EXPECT_FALSE(lines.at(paths_[0]).at("Sim2Apn").is_null());
  EXPECT_EQ(lines.at(paths_[1]).value("Imei", ""), ImeiOf(1));
  EXPECT_EQ(lines.at(paths_[1]).value("SimCount", 0), 1);
  EXPECT_TRUE(lines.at(paths_[1]).at("Sim2Apn").is_null());
  // One trace file, every line after the name of the port it crossed.
  std::ifstream in(trace);
  std::map<std::string, int> linesOfPort;
  for (std::string line; std::getline(in, line);) {
    // The port is the text before the first double space. Every trace line must begin with one of
    // the two paths.
    const std::string port = line.substr(0, line.find("  "));
    ASSERT_TRUE(port == paths_[0] || port == paths_[1]) << line;
    ++linesOfPort[port];
  }
  EXPECT_GT(linesOfPort[paths_[0]], 0);
  EXPECT_GT(linesOfPort[paths_[1]], 0);
}

// --support-bundle on many ports: a bundle a port, each with its own port's exchange and device.
TEST_F(CliBench, EachPortsSupportBundleHoldsItsOwnLog) {
  MakeModems(2);
  const std::string bundle = bench_.Path("support.tar");
  // --support-bundle goes before the write's own words.
  std::vector<std::string> args = {"--support-bundle", bundle};
  for (const std::string& word : WriteArgs({})) args.push_back(word);
  auto process = Start(args);
  RestartInTurn(*process, {0, 1});
  Finish(*process, 0);
  // With several ports, no file is written at the given name itself.
  EXPECT_FALSE(std::filesystem::exists(bundle)) << "one bundle a port instead";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(paths_[i]);
    // /dev/pts/3 -> support-pts_3.tar
    std::string name = paths_[i].substr(std::string("/dev/").size());
    std::replace(name.begin(), name.end(), '/', '_');
    std::ifstream in(bench_.Path("support-" + name + ".tar"), std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ReadTarArchive yields an optional, and the members are mapped by name. A missing member
    // reads as empty through operator[], which makes the find checks below fail.
    const auto members = ReadTarArchive(bytes);
    ASSERT_TRUE(members.has_value());
    std::map<std::string, std::string> parts;
    for (const TarMember& member : *members) parts[member.name] = member.bytes;
    const std::string& log = parts[kBundleLogName];
    // Each log must hold its own IMEI and the APN command, and must not hold the other port's
    // IMEI; 1 - i picks the other port.
    EXPECT_NE(log.find(ImeiOf(i)), std::string::npos) << log;
    EXPECT_EQ(log.find(ImeiOf(1 - i)), std::string::npos) << "the other port's exchange";
    EXPECT_NE(log.find("AT$APN=bench.apn"), std::string::npos) << log;
    const std::string& about = parts[kBundleAboutName];
    EXPECT_NE(about.find("port: " + paths_[i] + "\n"), std::string::npos) << about;
    EXPECT_NE(about.find("firmware: 5.3.4724.30000\n"), std::string::npos) << about;
    EXPECT_NE(parts[kBundleJournalName].find(ImeiOf(i)), std::string::npos) << "the port's journal record";
    EXPECT_EQ(parts[kBundleJournalName].find(ImeiOf(1 - i)), std::string::npos) << "the other port's record";
  }
}

// Each switch gets its own ports' lines from the CSV, keyed by port (a switch has no IMEI).
TEST_F(CliBench, EachSwitchGetsItsOwnPortLinesByPort) {
  std::vector<std::unique_ptr<sim::SimSwitch>> switches;
  for (int i = 0; i < 2; ++i) {
    std::string path, error;
    auto line = sim::MakePtyLine(path, error);
    ASSERT_NE(line, nullptr) << error;
    switches.push_back(std::make_unique<sim::SimSwitch>(std::move(line)));
    // No banner is sent, so no RestartInTurn is needed.
    switches.back()->Start();  // no banner: it answers at once
    paths_.push_back(path);
  }
  // Both switches start with identical port settings, so any difference afterwards comes from the
  // write.
  const auto before = switches[0]->Ports();
  ASSERT_EQ(before, switches[1]->Ports());
  const auto args = [&](const std::string& csv) {
    return std::vector<std::string>{"s54",     "write",    "--model", "s54",   "--port",
                                    paths_[0], "--port",   paths_[1], "--each", Write("switches.csv", csv)};
  };

  // The first switch sets only Port1, since its Port3 cell is empty; the second sets only Port3.
  // Ports() counts from zero, so Port1 is index 0 and Port3 is index 2.
  auto process = Start(args("Port;Port1;Port3\n" + paths_[0] + ";19200,8,N,1;\n" + paths_[1] + ";;38400,8,E,1\n"));
  const auto lines = Finish(*process, 0);
  EXPECT_EQ(lines.at(paths_[0]).value("Result", ""), "written");
  EXPECT_EQ(lines.at(paths_[1]).value("Result", ""), "written");
  const auto first = switches[0]->Ports();
  const auto second = switches[1]->Ports();
  EXPECT_NE(first[0].speedCode, before[0].speedCode);
  EXPECT_EQ(second[0], before[0]) << "the first switch's value reached the second";
  EXPECT_NE(second[2].speedCode, before[2].speedCode);
  EXPECT_EQ(second[2].parity, 'E');
  EXPECT_EQ(first[2], before[2]) << "the second switch's value reached the first";
  // Ports 2 and 4, at indices 1 and 3, are untouched on both switches. The message adds 1 to give
  // the port's own number.
  for (int port : {1, 3}) {
    EXPECT_EQ(first[port], before[port]) << "port " << port + 1;
    EXPECT_EQ(second[port], before[port]) << "port " << port + 1;
  }
  EXPECT_EQ(JournalByPort().size(), 2u);

  // Refused before either switch is asked anything.
  const size_t heard = switches[0]->Requests().size() + switches[1]->Requests().size();
  const struct {
    const char* what;
    std::string csv;
    const char* told;
  } refused[] = {
      {"keyed by IMEI", "Imei;Port1\n1;9600,8,N,1\n", "первый столбец должен быть Port"},
      {"a port the switch has not", "Port;Port5\n" + paths_[0] + ";9600,8,N,1\n", "Port5: ожидается Port1..Port4"},
      {"a line format missing a part", "Port;Port2\n" + paths_[0] + ";9600,8,N\n", ", строка 2: "},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    auto again = Start(args(c.csv));
    const CliEnd end = again->Finish(kRunMs);
    ASSERT_TRUE(end.exited) << again->Err();
    // Each refusal exits with 2, prints its reason and writes nothing to standard output.
    EXPECT_EQ(end.code, 2) << again->Err();
    EXPECT_NE(again->Err().find(c.told), std::string::npos) << again->Err();
    EXPECT_EQ(again->Out(), "");
  }
  EXPECT_EQ(switches[0]->Requests().size() + switches[1]->Requests().size(), heard);
}

// Input refused before any port is opened: exit code 2, no port waits for a banner.
TEST_F(CliBench, BadInputIsRefusedBeforeAnyPortOpens) {
  MakeModems(2);
  const struct {
    const char* what;
    const char* csv;  // nullptr: no --each
    std::vector<std::string> more;
    const char* told;
  } cases[] = {
      {"a key column that is neither Port nor Imei", "Serial;TcpPort\n1;7000\n", {}, "Port или Imei"},
      {"a value out of its field's range", "Imei;TcpPort\n1;99999999\n", {}, ", строка 2: "},
      {"a key that the write does not take", "Imei;Colour\n1;red\n", {}, ", строка 2: "},
      {"the same IMEI twice", "Imei;TcpPort\n1;7000\n1;7001\n", {}, "уже в строке 2"},
      {"a row with a cell too many", "Imei;TcpPort\n1;7000;x\n", {}, "3 значений"},
      {"the same port twice", nullptr, {"--port", "@0"}, "порт указан дважды"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> more;
    // "@0" stands for the first bench port. WriteArgs already lists it, so the port appears twice.
    for (const std::string& word : c.more) more.push_back(word == "@0" ? paths_[0] : word);
    // Each case overwrites each.csv before running.
    if (c.csv != nullptr) more.insert(more.end(), {"--each", Write("each.csv", c.csv)});
    auto process = Start(WriteArgs(more));
    const CliEnd end = process->Finish(kRunMs);
    ASSERT_TRUE(end.exited) << process->Err();
    EXPECT_EQ(end.code, 2) << process->Err();
    EXPECT_NE(process->Err().find(c.told), std::string::npos) << process->Err();
    // The absence of the banner-waiting line shows that no port was opened.
    EXPECT_EQ(process->Err().find(kWaitingForBanner), std::string::npos) << process->Err();
    EXPECT_EQ(process->Out(), "");
  }
}

}  // namespace
}  // namespace tolva::testing
