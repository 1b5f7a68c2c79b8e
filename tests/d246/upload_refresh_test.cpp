// What a driver upload leaves behind besides the file on the console: the
// console's new driver list in the panel, and one provisioning-journal record.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/journal/journal.h"
#include "devices/d246/write_driver.h"
#include "tests/d246/console_fixture.h"

namespace tolva::d246::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, since both
// iterators start at end-of-stream.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each test gets its own folder holding the journal and a 300-byte driver. The console starts with
// one listed driver, so the upload should make the list two.
class UploadAftermath : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The random seed and the test name go into the folder name, so separate runs and separate
    // tests never share a journal.
    folder_ = fs::temp_directory_path() /
              ("d246-aftermath-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    journal = folder_ / "journal.jsonl";
    SetJournalPath(journal.string());
    file_ = (folder_ / "tem104.bin").string();
    std::ofstream(file_, std::ios::binary) << std::string(300, '\x5A');  // three blocks, 384 bytes on the console
    device->SetDrivers({{"m23x.bin", "20480"}});
  }
  void TearDown() override {
    // The journal path is cleared before the folder is removed, so nothing is left pointing into a
    // deleted folder.
    SetJournalPath("");
    fs::remove_all(folder_);
    ConsoleTest::TearDown();
  }

  // What the panel showed after a read: the upload must keep all of it but the list.
  static TConfigD246 Shown() {
    // The panel's state before the upload. The worker receives it and must carry every field
    // except the driver list into what it shows afterwards.
    TConfigD246 config;
    config.ModemId = "246-00012-34567890";
    config.Version = "2.14";
    config.FreeSpace = "1536";
    config.DriverCount = 1;
    config.Drivers = {"m23x.bin"};
    config.DriverSizes = {20480};
    config.AbonentCount = 1;
    config.Abonents = {{"1", "Котельная", "m23x", "12345", "9600,8,N,1,10,1000", "t=30"}};
    return config;
  }

  // Runs the worker with console block numbering and the shown configuration. It returns whether
  // the upload succeeded.
  bool Upload() {
    return Run(new TWriteDriverThread(shell, panel, "TEM104", file_, xmodem::Numbering::Console, Shown()));
  }

  fs::path journal;

 private:
  fs::path folder_;
  std::string file_;
};

TEST_F(UploadAftermath, TheNewListIsReadBeforeExitAndShownWithEverythingElseKept) {
  ASSERT_TRUE(Upload()) << view.LastStatus();
  EXPECT_EQ(view.LastStatus(), "Запись файла завершилась успешно");
  const auto commands = Commands();
  ASSERT_GE(commands.size(), 2u);
  // The list is read last, after the upload, and AT$EXIT follows it. The panel sees FillPanel
  // before EndOperation.
  EXPECT_EQ(commands[commands.size() - 2], "AT$DRVLIST");
  EXPECT_EQ(commands.back(), "AT$EXIT");

  EXPECT_EQ(panel.steps, (std::vector<std::string>{"FillPanel", "EndOperation"}));
  const TConfigD246& shown = panel.config;
  ASSERT_EQ(shown.DriverCount, 2);
  EXPECT_EQ(shown.Drivers[1], "TEM104");
  EXPECT_EQ(shown.DriverSizes[1], 384);
  EXPECT_EQ(shown.ModemId, Shown().ModemId);
  EXPECT_EQ(shown.Version, Shown().Version);
  ASSERT_EQ(shown.AbonentCount, 1);
  EXPECT_EQ(shown.Abonents[0], Shown().Abonents[0]);

  // Uploaded again under its name, the driver replaces the one listed.
  ASSERT_TRUE(Upload()) << view.LastStatus();
  // Uploading the same name again keeps the count at two, so the entry is replaced rather than
  // appended.
  EXPECT_EQ(panel.config.DriverCount, 2);
}

// Each case breaks only AT$DRVLIST, once with an ERROR answer and once with silence. In both, the
// upload itself still counts as a success: the console has the file, AT$EXIT is still sent, and
// the status gains a note.
TEST_F(UploadAftermath, AListThatCannotBeReadLeavesTheUploadDoneAndSaysSo) {
  const struct {
    const char* what;
    sim::Faults faults;
  } cases[] = {
      {"answered ERROR", ErrorOn("AT$DRVLIST")},
      {"no answer", [] {
         sim::Faults faults;
         faults.silentOn = {"AT$DRVLIST"};
         return faults;
       }()},
  };
  for (const auto& c : cases) {
    device->SetFaults(c.faults);
    // Commands and panel steps are cleared each round, so every check sees only this round's
    // upload.
    device->ClearCommands();
    panel.steps.clear();
    EXPECT_TRUE(Upload()) << c.what << ": " << view.LastStatus();
    EXPECT_EQ(view.LastStatus(),
              "Запись файла завершилась успешно; список драйверов не обновлён (AT$DRVLIST), его покажет чтение "
              "конфигурации")
        << c.what;
    EXPECT_TRUE(device->LastUpload().finished) << c.what;
    EXPECT_EQ(Commands().back(), "AT$EXIT") << c.what;
    // The panel keeps what it showed: no half-read list replaces it.
    EXPECT_EQ(panel.steps, (std::vector<std::string>{"EndOperation"})) << c.what;
  }
}

TEST_F(UploadAftermath, AGoodUploadLeavesOneJournalRecordAndAFailedOneNone) {
  sim::UploadBehaviour silent;
  silent.invite = false;
  device->SetUploadBehaviour(silent);
  EXPECT_FALSE(Upload());
  // If the file does exist, its contents go into the failure message.
  EXPECT_FALSE(fs::exists(journal)) << ReadText(journal);

  // An empty behaviour restores the console's default, inviting upload.
  device->SetUploadBehaviour({});
  ASSERT_TRUE(Upload()) << view.LastStatus();
  const std::string text = ReadText(journal);
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  // The single record is checked piece by piece, so the order of its JSON fields does not matter.
  for (const std::string& part : {std::string("\"port\":\"") + kPort + "\"", std::string("\"model\":\"D246\""),
                                  std::string("\"serial\":\"45-67890\""), std::string("\"firmware\":\"2.14\""),
                                  std::string("\"changes\":[{\"field\":\"DRIVER\",\"old\":\"\",\"new\":\"TEM104\"}]")}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  }
}

TEST_F(UploadAftermath, AJournalThatCannotBeWrittenOnlyAddsItsNote) {
  // Opening the journal fails because a folder sits at its path. The upload still succeeds, and
  // its panel update still happens.
  fs::create_directories(journal);  // a folder where the file should be
  ASSERT_TRUE(Upload()) << view.LastStatus();
  const std::string status = view.LastStatus();
  // rfind from position 0 returning 0 is a prefix test: the success text and the note's start must
  // come first, with the error text after them.
  EXPECT_EQ(status.rfind("Запись файла завершилась успешно; журнал настройки не записан: ", 0), 0u) << status;
  EXPECT_EQ(panel.config.DriverCount, 2);
}

}  // namespace
}  // namespace tolva::d246::test
