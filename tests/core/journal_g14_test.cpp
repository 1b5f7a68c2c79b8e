// The G14 script and the firmware-mode ASSV030 write leave one journal record
// each, built from the record before and after: a full programming lists the
// network values it set (the password masked), a port-only write the line.

#include "devices/g14/assv30fw_text.h"
#include "tests/core/journal_file.h"
#include "tests/g14/assv30fw_fixture.h"
#include "tests/g14/g14_fixture.h"

namespace tolva::g14test {
namespace {

using tolva::test::ChangeText;
using tolva::test::Holds;

class JournalG14 : public G14Test {};
class JournalAssv30Fw : public Assv30FwTest {};

std::string LineText(const LineFormat& f) {
  return std::to_string(f.baud) + "," + std::to_string(f.dataBits) + "," + std::string(1, f.parity) + "," +
         std::to_string(f.stopBits);
}

TEST_F(JournalG14, ScriptLeavesOneRecordWithTheNetworkWhenProgrammedAndThePortAlways) {
  const struct {
    const char* what;
    int state;
    bool network;
  } cases[] = {
      {"full programming", g14state::kNeedsProgramming, true},
      {"port only", g14state::kHoldsProfile, false},
  };
  DefaultProfileRecord profile = TestProfile();
  profile.word = "custom";
  profile.login = "user";
  profile.password = "s3cret-pw";
  shell_.SetProfile(profile);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tolva::test::TempJournal journal;
    const LineFormat before{115200, 8, 'N', 1};
    sim::SimG14Modem& modem = Connect(sim::ModemKind::G14);
    modem.SetLineFormat(before);
    panel_.state = G14PanelState{};
    panel_.state.ModemState = c.state;
    SetFactoryFormat(panel_.state.ReadSettings);
    panel_.state.ReadSettings.Apn = "internet";
    panel_.state.ReadSettings.Password = "old-pw";
    Write({3, 0, 2, 0}, c.state);  // 2400 7E1
    ASSERT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");

    const auto lines = journal.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    ASSERT_TRUE(modem_->ListensAt().has_value());
    EXPECT_TRUE(Holds(line, "\"model\":\"G14\",\"serial\":\"" + std::string(sim::kSimG14Serial) + "\"")) << line;
    EXPECT_TRUE(Holds(line, ChangeText("PORT", LineText(before), LineText(*modem_->ListensAt())))) << line;
    EXPECT_EQ(Holds(line, ChangeText("APN", "internet", profile.apn)), c.network) << line;
    EXPECT_EQ(Holds(line, ChangeText("PASSWORD", "****", "****")), c.network) << line;
    EXPECT_FALSE(Holds(line, "s3cret-pw")) << line;
    EXPECT_FALSE(Holds(line, "old-pw")) << line;
    modem_.reset();
  }
}

TEST_F(JournalAssv30Fw, WriteLeavesOneRecordWithThePortLineOnly) {
  tolva::test::TempJournal journal;
  Connect();
  panel_.state.ReadSettings =
      ParseVzlRead("apn=old,login=user,password=fw-pw,baudrate=9600,charsize=8,parity=n,stop=1");
  Write({7, 0, 1, 1});  // 38400 7O2
  ASSERT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");

  const auto lines = journal.Lines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_TRUE(Holds(line, "\"model\":\"ASSV030\",\"serial\":\"" + std::string(sim::kSimAssv030FwSerial) + "\""))
      << line;
  EXPECT_TRUE(Holds(line, ChangeText("PORT", "9600,8,N,1", "38400,7,O,2"))) << line;
  // The network values are not sent in this mode: no change of them is recorded.
  EXPECT_FALSE(Holds(line, "APN")) << line;
  EXPECT_FALSE(Holds(line, "fw-pw")) << line;
}

// The read asks for the firmware version; the write after it names it, unless
// another adapter has been connected in between.
TEST_F(JournalAssv30Fw, WriteAfterAReadNamesTheFirmwareOfThatAdapterOnly) {
  const struct {
    const char* what;
    const char* writtenSerial;
    const char* firmware;
  } cases[] = {
      {"the adapter read", sim::kSimAssv030FwSerial, sim::kSimAssv030FwVersion},
      {"another adapter", "8999999999", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tolva::test::TempJournal journal;
    Connect().SetSettingsLine("apn=internet,login=,password=,server1=10.0.0.1:5000,baudrate=19200,charsize=8,"
                              "parity=e,stop=1");
    Read();
    ASSERT_EQ(view_.LastStatus(), "Чтение конфигурации завершено успешно");
    device_.reset();  // the adapter is unplugged and one is plugged in
    Connect(c.writtenSerial);
    Write({5, 1, 0, 0});  // 9600 8N1
    ASSERT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");

    const auto lines = journal.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Holds(lines[0], "\"serial\":\"" + std::string(c.writtenSerial) + "\",\"firmware\":\"" +
                                    c.firmware + "\""))
        << lines[0];
    EXPECT_TRUE(Holds(lines[0], ChangeText("PORT", "19200,8,E,1", "9600,8,N,1"))) << lines[0];
  }
}

}  // namespace
}  // namespace tolva::g14test
