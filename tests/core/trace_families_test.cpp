// The exchange log and the provisioning journal against the families: a
// G27 read's log, the secrets every family registers, binary frames in hex,
// and the journal record a write leaves.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "core/serial/exchange_trace.h"
#include "core/serial/serial_port.h"
#include "core/serial/virtual_port.h"
#include "devices/d246/abonent_form.h"
#include "devices/d246/xmodem.h"
#include "devices/g14/assv30fw_text.h"
#include "devices/g14/g14_script.h"
#include "devices/g27x/commands_g27x.h"
#include "devices/switch/switch_frame.h"
#include "devices/t75/commands_t75.h"
#include "tests/g27/g27_fixture.h"

namespace tolva::g27::test {
namespace {

// Everything the process's log took since it was cleared, in one direction.
std::string Stream(const std::vector<TraceEntry>& entries, TraceDirection direction) {
  // Joins the bytes of the matching entries in log order, so a search can find a command or an
  // answer even where it spans several entries.
  std::string out;
  for (const auto& entry : entries) {
    if (entry.direction == direction) out += entry.bytes;
  }
  return out;
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps line ends as written, so the journal's newline count is exact; a file that
  // cannot be opened gives an empty string, because both iterators are at the end at once.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Adds two things to G27Link: a marker into the process-wide trace, so each test reads only the
// entries it caused, and a journal file of its own for each test.
class TraceG27 : public G27Link {
 protected:
  void SetUp() override {
    G27Link::SetUp();
    // The trace is shared by the whole process; entries at or before this sequence come from
    // earlier tests and are skipped by Logged().
    first_ = ProcessTrace().LastSequence();
    // The run's seed and the test's name make the file name, so tests in one run never write into
    // each other's journal.
    journal_ = std::filesystem::temp_directory_path() /
               ("tolva-journal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
    // remove_all rather than remove, because one test leaves a directory at this path; a leftover
    // file would also add a second record to the count the write test checks.
    std::filesystem::remove_all(journal_);
    SetJournalPath(journal_.string());
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the journal path is reset before its file is deleted.
    SetJournalPath("");
    std::filesystem::remove_all(journal_);
    G27Link::TearDown();
  }
  std::vector<TraceEntry> Logged() const { return ProcessTrace().Since(first_); }

  uint64_t first_ = 0;
  std::filesystem::path journal_;
};

TEST_F(TraceG27, ReadLogHoldsEveryCommandAndAnswerInOrderWithMonotonicTimes) {
  MakeDevice(sim::G27Model::G27, "5.3.4724.30000");
  ReadToEnd(sim::G27Model::G27);
  ASSERT_TRUE(panel.filled);
  const auto entries = Logged();
  ASSERT_FALSE(entries.empty());
  // rfind at position 0 is a prefix test: the first entry must begin with "opened " and the port
  // name, whatever follows it on that line.
  EXPECT_EQ(entries.front().bytes.rfind("opened " + std::string(kPort), 0), 0u) << entries.front().bytes;
  EXPECT_EQ(entries.back().bytes, "closed " + std::string(kPort));
  // Each neighbouring pair is checked, so wall time and time since opening are both non-decreasing
  // across the whole log.
  for (size_t i = 1; i < entries.size(); ++i) {
    EXPECT_GE(entries[i].time, entries[i - 1].time);
    EXPECT_GE(entries[i].sinceOpenUs, entries[i - 1].sinceOpenUs);
  }
  // Every command the modem heard was logged, in the order it heard them.
  const std::string sent = Stream(entries, TraceDirection::Sent);
  // The search for each command starts where the last one ended, so the commands must appear in
  // the order the device got them; for commands A then B, the test fails if B is logged only
  // before A.
  size_t at = 0;
  for (const std::string& command : device->Commands()) {
    // The trailing CR makes each match a whole command: "AT\r" cannot be found inside
    // "AT$IMEI?\r".
    const size_t found = sent.find(command + "\r", at);
    ASSERT_NE(found, std::string::npos) << command;
    at = found + command.size();
  }
  // And every answer: the IMEI and the version come back, with their OKs.
  const std::string received = Stream(entries, TraceDirection::Received);
  const size_t imei = received.find("356938035643809");
  const size_t version = received.find("5.3.4724.30000");
  ASSERT_NE(imei, std::string::npos);
  ASSERT_NE(version, std::string::npos);
  // The search starts at the IMEI's offset, so an OK that came before the IMEI does not count as
  // its answer.
  EXPECT_NE(received.find("OK\r\n", imei), std::string::npos);
  // The modem's PPP password ("gdata") is masked where it reports it.
  EXPECT_NE(received.find("PASSW: ****"), std::string::npos);
  EXPECT_EQ(received.find("PASSW: gdata"), std::string::npos);
}

TEST_F(TraceG27, WriteLeavesOneJournalRecordWithTheChangesAndNoSecret) {
  MakeDevice(sim::G27Model::G27, "5.3.4724.30000");
  StartRead(Model::G27);
  ASSERT_TRUE(panel.filled);
  EndRunning();
  WriteInput input;
  // current and edited start equal, so only the two flagged fields, the APN and the password,
  // differ and reach the journal.
  input.current = panel.current;
  input.edited = panel.current;
  input.port1 = {"9600", 1, 0, 0, 1, false};
  input.port2 = {"2400", 1, 0, 0, 8, false};
  input.flags[kFlagApn] = true;
  input.edited.Apn = "internet.mts.ru";
  input.flags[kFlagPassword] = true;
  input.edited.Password = "s3cret-pw";
  RunWrite(input);
  ASSERT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");

  const std::string journal = ReadFile(journal_);
  // One newline means exactly one JSON-lines record for one write.
  ASSERT_EQ(std::count(journal.begin(), journal.end(), '\n'), 1) << journal;
  EXPECT_NE(journal.find("\"port\":\"virtual:test-g27\""), std::string::npos) << journal;
  EXPECT_NE(journal.find("\"serial\":\"356938035643809\""), std::string::npos) << journal;
  EXPECT_NE(journal.find("\"firmware\":\"5.3.4724.30000\""), std::string::npos) << journal;
  // The old value is whatever the read put into panel.current, so the record must hold the
  // device's own earlier APN.
  EXPECT_NE(journal.find("{\"field\":\"APN\",\"old\":\"" + panel.current.Apn + "\",\"new\":\"internet.mts.ru\"}"),
            std::string::npos)
      << journal;
  // The password field is still recorded as changed, but both of its values are masked.
  EXPECT_NE(journal.find("{\"field\":\"PASSW\",\"old\":\"****\",\"new\":\"****\"}"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("s3cret-pw"), std::string::npos);
  // Nor does the log of the write show it.
  EXPECT_EQ(Stream(Logged(), TraceDirection::Sent).find("s3cret-pw"), std::string::npos);
}

TEST_F(TraceG27, JournalThatCannotBeWrittenLeavesTheWriteDoneAndSaysSo) {
  MakeDevice(sim::G27Model::G27, "5.3.4724.30000");
  StartRead(Model::G27);
  ASSERT_TRUE(panel.filled);
  EndRunning();
  // An existing directory at the journal's path makes the journal file impossible to open, while
  // the write itself goes ahead.
  std::filesystem::create_directories(journal_);  // a folder where the file should be
  WriteInput input;
  input.current = panel.current;
  input.edited = panel.current;
  input.port1 = {"9600", 1, 0, 0, 1, false};
  input.port2 = {"2400", 1, 0, 0, 8, false};
  input.flags[kFlagApn] = true;
  input.edited.Apn = "internet.mts.ru";
  RunWrite(input);
  // AT$SAVE still went out, so the device's settings were saved even though the journal failed;
  // the status line then starts with the success text and adds that the setup journal was not
  // written, with its reason.
  EXPECT_TRUE(Sent("AT$SAVE"));
  EXPECT_EQ(view.LastStatus().rfind("Запись настроек завершилась успешно; журнал настройки не записан: ", 0), 0u)
      << view.LastStatus();
}

// Each family's secrets, in the command that sets them and in the answer
// that reports them, as the tap records them and as status lines show them.
TEST(TraceSecrets, EveryFamilysSecretsAreMaskedInCommandsAndAnswers) {
  // The T75 write builder makes the real command that changes the network key; its first command
  // becomes a case, and it must be shown as AT$NETKEY=****.
  t75::WriteInput t75Write;
  t75Write.flags.KeyChanged = true;
  t75Write.edited.NetKey = "net-key-1";
  const std::string t75Command = t75::BuildWriteCommands(t75Write).at(0).command;
  d246::AbonentForm form;
  form.key = 5;
  form.name = "Abonent";
  form.devId = "7";
  // The driver is not m23x, so the password goes into Params bare, as "p=654321" with no suffix.
  form.driver = "SPT941";
  form.speedIndex = form.dataBitsIndex = form.stopBitsIndex = form.parityIndex = 0;
  form.password = "654321";
  d246::TAbonent abonent;
  ASSERT_EQ(d246::ConfirmAbonent(form, abonent), "");
  ASSERT_NE(abonent.Params.find("p=654321"), std::string::npos) << abonent.Params;
  // The firmware-mode adapter's settings line, as its parser reads it.
  const std::string vzlRead = "apn=internet,login=user,password=fw-pw,baudrate=9600";
  // The test first checks that the parser takes "fw-pw" as the password, so the masking case below
  // works on a line whose secret the code really reads.
  ASSERT_EQ(ParseVzlRead(vzlRead).Password, "fw-pw");
  // Each case gives the text fed to the mask, the secret that must not appear in the output and
  // the exact expected output. An empty shown means only "p=****" is looked for, and an empty
  // secret means nothing is hidden and the text must come back as it was. A reported secret is
  // masked up to the line end: "SIMPIN: PIN 1234" loses the word PIN, "%CGPCO: 1,..." loses
  // everything after the colon, and the adapter line loses ",baudrate=9600".
  const struct {
    std::string text;
    std::string secret;
    std::string shown;
  } cases[] = {
      {"AT$PASSW=gprs-pw\r", "gprs-pw", "AT$PASSW=****\r"},
      {"\r\n$PASSW: gprs-pw\r\n", "gprs-pw", "\r\n$PASSW: ****\r\n"},
      {"AT$SIMPIN=1234\r", "1234", "AT$SIMPIN=****\r"},
      {"SIMPIN: PIN 1234\r\n", "1234", "SIMPIN: ****\r\n"},
      {"SMSPIN: SMS 4321\r\n", "4321", "SMSPIN: ****\r\n"},
      {g27x::MaskSecrets("AT$SIM2PIN=5678") + "\r", "5678", "AT$SIM2PIN=****\r"},
      {"AT$SIM1PIN=5678\r", "5678", "AT$SIM1PIN=****\r"},
      {"$SIM1PIN: 5678\r\n", "5678", "$SIM1PIN: ****\r\n"},
      {"AT$SIM2PASSW=mts-pw\r", "mts-pw", "AT$SIM2PASSW=****\r"},
      {"SIM2PASSW: mts-pw\r\n", "mts-pw", "SIM2PASSW: ****\r\n"},
      {t75Command + "\r", "net-key-1", "AT$NETKEY=****\r"},
      {"NETKEY: net-key-1\r\n", "net-key-1", "NETKEY: ****\r\n"},
      {"AT$ABPARAMS=n=5;p=654321h;a=f\r", "654321h", "AT$ABPARAMS=n=5;p=****;a=f\r"},
      {"AT$ABPARAMS=" + abonent.Params + "\r", "654321", ""},
      {PcoCommand("user,g14-pw") + "\r", "g14-pw", "AT%CGPCO=****\r"},
      {"%CGPCO: 1,\"user,g14-pw\",1\r\n", "g14-pw", "%CGPCO: ****\r\n"},
      {vzlRead + "\r\n", "fw-pw", "apn=internet,login=user,password=****\r\n"},
      {"AT$VZLWRITE=baudrate=9600,charsize=8\r", "", "AT$VZLWRITE=baudrate=9600,charsize=8\r"},
      {"AT$APN=internet\r", "", "AT$APN=internet\r"},
  };
  for (const auto& c : cases) {
    // A new mask for each case, so the state one text leaves in the mask cannot affect the next.
    StreamSecretMask mask;
    const std::string shown = mask.Next(c.text);
    if (!c.shown.empty()) {
      EXPECT_EQ(shown, c.shown);
    } else {
      EXPECT_NE(shown.find("p=****"), std::string::npos) << shown;
    }
    if (!c.secret.empty()) {
      EXPECT_EQ(shown.find(c.secret), std::string::npos) << c.text;
    }
  }
}

// Binary frames are logged whole and shown in hex: the switch's read frame
// and an XMODEM block, and the byte that answers it.
TEST(TraceBinary, SwitchFrameAndXmodemBlockAppearInHex) {
  const std::string name = "virtual:trace-binary";
  // The cable is the device's end of the virtual port; the test writes the answer byte through it.
  auto cable = VirtualPortRegistry::Create(name);
  BlockSerial port;
  port.Connect(name);
  ASSERT_EQ(port.LastError(), 0) << port.LastErrorText();
  // The marker is taken after Connect, so the open entry is not counted and exactly two sends and
  // one receive remain.
  const uint64_t first = ProcessTrace().LastSequence();

  // Only the first two bytes are set here; AppendCrc fills the rest, and those two bytes are
  // compared through TraceHex rather than spelled out.
  uint8_t frame[4] = {s54::kReadCommand, 0x01, 0, 0};
  s54::AppendCrc(frame, 4);
  ASSERT_EQ(port.SendBuffer(frame, 4), 4);
  const std::vector<uint8_t> file(200, 'A');  // text in a block is still shown as the block it is
  const std::vector<uint8_t> block = d246::xmodem::BuildPacket(file, 0, 1, true);
  ASSERT_EQ(port.SendBuffer(block.data(), static_cast<int>(block.size())), static_cast<int>(block.size()));
  // The device answers the block with XMODEM's ACK byte, which the log must show as a received
  // entry of length 1.
  cable->DeviceWrite(std::string(1, '\x06'));
  uint8_t ack = 0;
  ASSERT_EQ(port.RecvBuffer(&ack, 1, 2000), 1);

  const auto entries = ProcessTrace().Since(first);
  ASSERT_EQ(entries.size(), 3u);
  const std::string frameBytes(reinterpret_cast<const char*>(frame), 4);
  const std::string blockBytes(block.begin(), block.end());
  EXPECT_EQ(entries[0].bytes, frameBytes);
  // A trace line shows the direction arrow, the byte count in brackets and then each byte in hex;
  // the raw bytes of the entry stay as they were sent.
  EXPECT_NE(TraceLine(entries[0]).find("->  [4] A4 01 " + TraceHex(frameBytes.substr(2))), std::string::npos)
      << TraceLine(entries[0]);
  EXPECT_EQ(entries[1].bytes, blockBytes);
  EXPECT_NE(TraceLine(entries[1]).find("->  [" + std::to_string(block.size()) + "] " + TraceHex(blockBytes)),
            std::string::npos);
  EXPECT_NE(TraceLine(entries[2]).find("<-  [1] 06"), std::string::npos) << TraceLine(entries[2]);
  port.Close();
  VirtualPortRegistry::Remove(name);
}

}  // namespace
}  // namespace tolva::g27::test
