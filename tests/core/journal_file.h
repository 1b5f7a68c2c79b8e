#pragma once
// A provisioning journal in a fresh temporary file for one test, and the
// pieces of a record a test looks for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/journal/journal.h"

namespace tolva::test {

class TempJournal {
 public:
  TempJournal() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("tolva-journal-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".jsonl");
    std::filesystem::remove_all(path_);
    SetJournalPath(path_.string());
  }
  ~TempJournal() {
    SetJournalPath("");
    std::filesystem::remove_all(path_);
  }
  TempJournal(const TempJournal&) = delete;
  TempJournal& operator=(const TempJournal&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream file(path_, std::ios::binary);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path path_;
};

// One change as the journal writes it (values without characters JSON escapes).
inline std::string ChangeText(const std::string& field, const std::string& oldValue, const std::string& newValue) {
  return "{\"field\":\"" + field + "\",\"old\":\"" + oldValue + "\",\"new\":\"" + newValue + "\"}";
}

inline bool Holds(const std::string& line, const std::string& piece) { return line.find(piece) != std::string::npos; }

}  // namespace tolva::test
