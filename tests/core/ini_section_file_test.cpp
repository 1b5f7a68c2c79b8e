// Saving a section of a settings file: what the file was before the save
// (mode, owner, links, other lines) stays, a read-only file is refused, and
// the section's own keys are replaced where they stand.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/settings/ini_section_file.h"
#include "core/settings/input_file.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// These two keys are what every save in this file writes, in this order. When neither key is in
// the file, the expected texts show Apn and then Password added in that same order.
const std::vector<std::pair<std::string, std::string>> kEntries = {{"Apn", "new.apn"}, {"Password", "s3cret"}};
constexpr const char* kSection = "Network setting G27";

// The file is read in binary so that CR bytes, zero bytes and a byte order mark come back exactly
// as they are on disk. A file that cannot be opened gives an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream creates or truncates the file and closes at the end of the statement, so
// the text is on disk before the next step runs. A new file gets its mode from the umask, which is
// why the cases chmod after writing.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// lstat reports the path itself, not what a link points to, so link cases pass the target's path.
// The 07777 mask drops the file-type bits: a regular file with mode 0100600 gives 0600. EXPECT is
// used instead of ASSERT because gtest's ASSERT needs a function that returns void.
unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class IniSectionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and cases apart. A parameterized test's name
    // holds a slash, so dir_ becomes two levels deep, which create_directories handles. remove_all
    // first clears anything a crashed earlier run left behind.
    dir_ = fs::temp_directory_path() / ("ini-section-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Only the path is set here; each case decides whether net.ini exists and what it is.
    file_ = dir_ / "net.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }
  size_t EntriesInDir() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }

  fs::path dir_;
  fs::path file_;
};

// Text-level: what a save does to the lines of a file.
struct TextCase {
  // The name is printed in place of the struct and becomes the test's suffix, so it must be a
  // valid gtest name.
  const char* name;
  std::string before;
  // The exact bytes WriteIniSectionText must return for before.
  std::string after;
};

// Without this, gtest would dump the struct's raw bytes in failure messages.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class IniSectionText : public ::testing::TestWithParam<TextCase> {};

TEST_P(IniSectionText, ReplacesOnlyTheSectionsOwnKeys) {
  // Works on text only, with no file; a mismatch shows which bytes moved.
  EXPECT_EQ(WriteIniSectionText(GetParam().before, kSection, kEntries), GetParam().after);
}

// The T75 case has no final newline, so the writer adds one, then a blank line, then the new
// section. In the g27 case, section and key names match regardless of case: "PASSWORD = old"
// becomes "Password=s3cret", and Apn goes after Extra, the last key, before the blank line and
// comment. The file's own CRLF or CR-only line endings are reused. The s suffix keeps the embedded
// zero byte inside the literal.
INSTANTIATE_TEST_SUITE_P(
    Files, IniSectionText,
    ::testing::Values(
        TextCase{"EmptyFileGetsTheSection", "", "[Network setting G27]\nApn=new.apn\nPassword=s3cret\n"},
        TextCase{"OtherSectionsCommentsDuplicatesAndBlankLinesStayByteForByte",
                 "; site notes\n[Network setting T75]\nKey=1\nKey=2\n  spaced = x \n\n# last words",
                 "; site notes\n[Network setting T75]\nKey=1\nKey=2\n  spaced = x \n\n# last words\n\n"
                 "[Network setting G27]\nApn=new.apn\nPassword=s3cret\n"},
        TextCase{"KeysAreReplacedWhereTheyStandAndNewOnesFollowTheLastKey",
                 "[network setting g27]\r\n; mine\r\nPASSWORD = old\r\nExtra=kept\r\n\r\n; about T75\r\n[T75]\r\nApn=t\r\n",
                 "[network setting g27]\r\n; mine\r\nPassword=s3cret\r\nExtra=kept\r\nApn=new.apn\r\n\r\n"
                 "; about T75\r\n[T75]\r\nApn=t\r\n"},
        TextCase{"LaterCopiesOfTheSectionLoseOnlyTheWrittenKeys",
                 "[Network setting G27]\nApn=a\nApn=b\n[X]\nApn=x\n[Network setting G27]\nApn=c\nOther=o\n",
                 "[Network setting G27]\nApn=new.apn\nPassword=s3cret\n[X]\nApn=x\n[Network setting G27]\nOther=o\n"},
        TextCase{"SectionAtTheEndWithoutAFinalLineEnding", "[A]\nx=1\n[Network setting G27]\nApn=old",
                 "[A]\nx=1\n[Network setting G27]\nApn=new.apn\nPassword=s3cret\n"},
        TextCase{"CarriageReturnOnlyFileKeepsItsLineEnding", "[Network setting G27]\rApn=old\r[X]\ry=1",
                 "[Network setting G27]\rApn=new.apn\rPassword=s3cret\r[X]\ry=1"},
        TextCase{"CarriageReturnOnlyFileGetsTheSectionInItsLineEnding", "[X]\ry=1\r",
                 "[X]\ry=1\r\r[Network setting G27]\rApn=new.apn\rPassword=s3cret\r"},
        TextCase{"ByteOrderMarkAndZeroBytesOfOtherLinesStay",
                 "\xEF\xBB\xBF[Network setting G27]\nBin=a\0b\n"s,
                 "\xEF\xBB\xBF[Network setting G27]\nBin=a\0b\nApn=new.apn\nPassword=s3cret\n"s}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(IniSectionTextRoundTrip, WhatIsWrittenIsWhatTheReaderFinds) {
  // The input mixes "\n", "\n\r" and "\r" endings. The reader keeps a key's last value, so finding
  // new.apn proves no earlier Apn line survived inside the section.
  const std::string text = WriteIniSectionText("[Network setting G27]\nApn=x\n\rApn=y\r[B]\rApn=z\r", kSection, kEntries);
  const IniSectionRead read = ReadIniSectionText(text, kSection);
  ASSERT_EQ(read.status, IniLoadStatus::Loaded);
  EXPECT_EQ(read.Text("Apn"), "new.apn");
  EXPECT_EQ(read.Text("Password"), "s3cret");
  // The [B] section after CR-only lines is still found, and its Apn stays untouched.
  EXPECT_EQ(ReadIniSectionText(text, "B").Text("Apn"), "z");

  // Names in any case, values trimmed, every copy of the section, the last value of a key.
  const IniSectionRead hand = ReadIniSectionText("[ network SETTING g27 ]\nAPN =  a b \n[X]\nK=1\n"
                                                 "[Network setting G27]\napn=c\nLogin=\n", kSection);
  ASSERT_EQ(hand.status, IniLoadStatus::Loaded);
  // The second copy's apn=c wins over the first copy's trimmed "a b".
  EXPECT_EQ(hand.Text("Apn"), "c");
  // Has reports that the key is present, even though Login has an empty value.
  EXPECT_TRUE(hand.Has("login"));
  EXPECT_FALSE(hand.Has("K"));
  // The whole name must match; G27X is not treated as G27.
  EXPECT_EQ(ReadIniSectionText("[Network setting G27X]\nApn=x\n", kSection).status, IniLoadStatus::NoSection);
}

// File-level: what a save keeps of the file and what it refuses.
struct FileCase {
  const char* name;
  // The lambdas take auto&, so they are generic lambdas; each converts to std::function only
  // because its body compiles for fs::path.
  std::function<void(const fs::path& dir, const fs::path& file)> arrange;
  // A refused save must return an error that names the file; one that is not refused must return
  // an empty string.
  bool refused;
  std::function<void(const fs::path& dir, const fs::path& file)> check;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// Combines the fixture's per-test dir_ and file_ with the case parameters.
class IniSectionFiles : public IniSectionFile, public ::testing::WithParamInterface<FileCase> {};

TEST_P(IniSectionFiles, SaveKeepsWhatTheFileWas) {
  const FileCase& c = GetParam();
  c.arrange(dir_, file_);
  const std::string error = SaveIniSection(file_.string(), kSection, kEntries);
  if (c.refused) {
    EXPECT_NE(error.find("net.ini"), std::string::npos) << error;
  } else {
    EXPECT_EQ(error, "");
  }
  // The check runs after a refused save as well, to show that nothing changed.
  c.check(dir_, file_);
}

const std::string kOld = "[Network setting G27]\nApn=old\n";
// This is kOld after a save of kEntries: Apn is replaced where it stands, and Password is added
// after it.
const std::string kNew = "[Network setting G27]\nApn=new.apn\nPassword=s3cret\n";

INSTANTIATE_TEST_SUITE_P(
    Situations, IniSectionFiles,
    ::testing::Values(
        FileCase{"NewFileIsReadableByItsOwnerOnly", [](auto&, auto&) {}, false,
                 [](auto& dir, auto& file) {
                   EXPECT_EQ(Read(file), kNew);
                   EXPECT_EQ(ModeOf(file), 0600u);
                   // One entry in the folder means no temporary or backup file was left next to
                   // the new file.
                   EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
                 }},
        FileCase{"PrivateFileStaysPrivate",
                 [](auto&, auto& file) {
                   Write(file, kOld);
                   ::chmod(file.c_str(), 0600);
                 },
                 false,
                 [](auto&, auto& file) {
                   EXPECT_EQ(Read(file), kNew);
                   EXPECT_EQ(ModeOf(file), 0600u);
                 }},
        FileCase{"SharedFileKeepsItsMode",
                 [](auto&, auto& file) {
                   // Starting at 0664 shows that a save does not force 0600 onto a file that
                   // already exists.
                   Write(file, kOld);
                   ::chmod(file.c_str(), 0664);
                 },
                 false, [](auto&, auto& file) { EXPECT_EQ(ModeOf(file), 0664u); }},
        FileCase{"ReadOnlyFileIsRefusedAndUntouched",
                 [](auto&, auto& file) {
                   Write(file, kOld);
                   ::chmod(file.c_str(), 0444);
                 },
                 true,
                 [](auto& dir, auto& file) {
                   // The content, the mode and the single folder entry together show the refused
                   // save wrote nothing and left nothing behind.
                   EXPECT_EQ(Read(file), kOld);
                   EXPECT_EQ(ModeOf(file), 0444u);
                   EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
                 }},
        FileCase{"LinkStaysALinkAndItsTargetIsWritten",
                 [](auto& dir, auto& file) {
                   fs::create_directories(dir / "real");
                   Write(dir / "real" / "target.ini", kOld);
                   ::chmod((dir / "real" / "target.ini").c_str(), 0640);
                   // The link is relative, so it resolves from the folder that holds net.ini.
                   fs::create_symlink("real/target.ini", file);
                 },
                 false,
                 [](auto& dir, auto& file) {
                   EXPECT_TRUE(fs::is_symlink(file));
                   EXPECT_EQ(fs::read_symlink(file), "real/target.ini");
                   EXPECT_EQ(Read(dir / "real" / "target.ini"), kNew);
                   EXPECT_EQ(ModeOf(dir / "real" / "target.ini"), 0640u);
                   // The link keeps its target text, and the target keeps its text change, its
                   // 0640 mode and its folder with no extra file.
                   EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
                 }},
        FileCase{"HardLinkedFileStaysOneFile",
                 [](auto& dir, auto& file) {
                   Write(file, kOld);
                   fs::create_hard_link(file, dir / "other-name.ini");
                 },
                 false,
                 [](auto& dir, auto& file) {
                   EXPECT_EQ(Read(file), kNew);
                   EXPECT_EQ(Read(dir / "other-name.ini"), kNew);
                   // If the save wrote a new file and renamed it over net.ini, other-name.ini
                   // would keep the old text and the link count would drop to 1.
                   EXPECT_EQ(fs::hard_link_count(file), 2u);
                 }},
        FileCase{"FolderIsNoSettingsFile", [](auto&, auto& file) { fs::create_directories(file); }, true,
                 [](auto&, auto& file) { EXPECT_TRUE(fs::is_directory(file)); }}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(IniSectionFile, FileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  Write(file_, kOld);
  // Numeric ids are used, so no such users need to exist.
  ASSERT_EQ(::chown(file_.c_str(), 4321, 4322), 0);
  ASSERT_EQ(SaveIniSection(file_.string(), kSection, kEntries), "");
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(Read(file_), kNew);
}

TEST_F(IniSectionFile, ValueWithALineBreakIsRefused) {
  Write(file_, kOld);
  // This value would add an [Other] section if it were written; the error must name the key, and
  // the file must stay kOld.
  const std::string error = SaveIniSection(file_.string(), kSection, {{"Apn", "x\n[Other]\nKey=1"}});
  EXPECT_NE(error.find("Apn"), std::string::npos) << error;
  EXPECT_EQ(Read(file_), kOld);
}

// What is no settings file is refused before it is read: a pipe would block,
// a device or a huge file would fill the memory.
TEST_F(IniSectionFile, WhatIsNoSettingsFileIsRefusedBeforeItIsRead) {
  const struct {
    const char* what;
    // The case returns the path to load because the device case ignores file_ and uses /dev/zero.
    std::function<std::string(const fs::path&)> arrange;  // the path to load
    // The text expected after the path in the error message.
    const char* reason;
  } cases[] = {
      {"a pipe nobody writes to",
       [](const fs::path& file) {
         EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0);
         return file.string();
       },
       "не обычный файл"},
      {"an endless device", [](const fs::path&) { return std::string("/dev/zero"); }, "не обычный файл"},
      {"a folder",
       [](const fs::path& file) {
         fs::create_directories(file);
         return file.string();
       },
       "это папка, а не файл"},
      {"past the limit",
       [](const fs::path& file) {
         Write(file, kOld);
         // This extends the file with zero bytes to one byte past the limit. The expected message
         // states the limit in KiB, so changing kSettingsFileLimit also means changing that
         // string.
         fs::resize_file(file, kSettingsFileLimit + 1);
         return file.string();
       },
       "файл больше 256 КиБ"},
  };
  for (const auto& c : cases) {
    // This clears the previous case's pipe, folder or file so that each arrange starts from
    // nothing.
    fs::remove_all(file_);
    const std::string path = c.arrange(file_);
    const IniSectionRead read = LoadIniSection(path, kSection);
    EXPECT_EQ(read.status, IniLoadStatus::Failed) << c.what;
    EXPECT_EQ(read.error, "Не удалось открыть файл \"" + path + "\": " + c.reason) << c.what;
  }
  // At the limit it is still read.
  fs::remove_all(file_);
  // kOld is 30 bytes, so it is followed by kSettingsFileLimit minus 30 newlines, making the file
  // exactly the limit. The section is still found, so the status is Loaded.
  Write(file_, kOld + std::string(kSettingsFileLimit - kOld.size(), '\n'));
  EXPECT_EQ(LoadIniSection(file_.string(), kSection).status, IniLoadStatus::Loaded);
}

}  // namespace
}  // namespace tolva
