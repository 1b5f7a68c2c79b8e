#pragma once
// A workbench of simulated G27 modems, each on its own pseudo-terminal with
// its own IMEI, none switched on yet; a folder of its own for the settings
// file, the CSV and the journal. tolva-cli's many-port tests and the group
// set-up window's test share it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/g27/g27_device.h"

namespace tolva::testing {

inline std::string BenchImei(int n) { return "35693803564" + std::to_string(1000 + n); }

// A settings file as the panel saves it: the same for every modem of the site.
inline constexpr const char* kBenchSiteIni =
    "[Network setting G27]\nApn=bench.apn\nTCPPort=6502\neServer=10.0.0.1\nPassword=****\nLogin=gdata\n"
    "Keepalive=30\nTimeout=10\nInittime=5000\nWpwrup=3000\nPwrdntime=2000\nDevMode=клиент\nActiveport=1\n"
    "SMS=0\nSMSPin=\nSIM=0\nSIMPin=\nMonitor=0\n";

class G27Bench {
 public:
  // prefix names the folder, with the process and the running test.
  explicit G27Bench(const std::string& prefix)
      : dir_(std::filesystem::temp_directory_path() /
             (prefix + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(dir_);
    Write("site.ini", kBenchSiteIni);
  }
  ~G27Bench() {
    modems.clear();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::filesystem::path& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Journal() const { return Path("journal.jsonl"); }

  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // n more modems, each with its own IMEI (BenchImei of its number).
  void MakeModems(int n) {
    for (int i = 0; i < n; ++i) {
      std::string path, error;
      auto line = sim::MakePtyLine(path, error);
      ASSERT_NE(line, nullptr) << error;
      auto modem = std::make_unique<sim::SimG27>(std::move(line), sim::G27Model::G27, "5.3.4724.30000");
      modem->SetValue("MDMID", BenchImei(static_cast<int>(modems.size())));
      modem->Start();
      paths.push_back(path);
      modems.push_back(std::move(modem));
    }
  }

  // The journal's records, by port.
  std::map<std::string, nlohmann::json> JournalByPort() const {
    std::map<std::string, nlohmann::json> records;
    std::ifstream in(Journal());
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json j = nlohmann::json::parse(line);
      records[j.at("port").get<std::string>()] = j;
    }
    return records;
  }

  std::vector<std::string> paths;
  std::vector<std::unique_ptr<sim::SimG27>> modems;

 private:
  const std::filesystem::path dir_;
};

}  // namespace tolva::testing
