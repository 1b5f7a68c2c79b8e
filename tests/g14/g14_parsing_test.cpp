/*
 * Unit tests of the G14 text and decision helpers. They cover the character-format table behind
 * AT+ICF and the list and field splitters. They also cover the parsers of the read answers, the
 * test of whether a write can be skipped, format probing, the serial check per model, the
 * comparison with the profile that sets the modem state, signal parsing and labels, and password
 * masking. Parsers that find too few items throw WorkerError rather than return an empty value.
 */
#include <gtest/gtest.h>

#include "devices/g14/g14_parsing.h"
#include "devices/g14/g14_records.h"
#include "devices/g14/g14_script.h"
#include "devices/g14/signal_text.h"
#include "core/ops/worker.h"

namespace tolva {
namespace {

using Items = std::vector<std::string>;

// The search matches data bits, parity and stop bits. The AT+ICF argument is the entry's format
// code plus a parity code, which is 1 for N and E and 0 for O. 7O2 and 8E2 have no entry.
TEST(G14CharFormats, FormatSearchFollowsTheIcfTable) {
  struct Case {
    G14PortChoice choice;  // speed, data bits, parity, stop
    bool found;
    std::string command;   // AT+ICF argument when found
  };
  const Case cases[] = {
      {{5, 1, 2, 0}, true, "2,1"},   // 8E1
      {{5, 1, 1, 0}, true, "2,0"},   // 8O1
      {{5, 1, 0, 0}, true, "3,1"},   // 8N1
      {{5, 1, 0, 1}, true, "1,1"},   // 8N2
      {{5, 0, 0, 1}, true, "4,1"},   // 7N2
      {{3, 0, 1, 0}, true, "5,0"},   // 7O1
      {{3, 0, 0, 0}, true, "6,1"},   // 7N1
      {{5, 0, 1, 1}, false, ""},     // 7O2
      {{5, 1, 2, 1}, false, ""},     // 8E2
      {{5, -1, 0, 0}, false, ""},    // no data bits chosen
  };
  const TCharFormats formats = MakeCharFormats();
  for (const Case& c : cases) {
    TSetModem format;
    const bool found = FindCharFormat(formats, c.choice, format);
    EXPECT_EQ(found, c.found) << "bits " << c.choice.DataBitsIndex << " parity " << c.choice.ParityIndex
                              << " stop " << c.choice.StopBitsIndex;
    // The argument is compared only when both agree on found, so a wrong search result is reported
    // once, by the check above.
    if (found && c.found) {
      EXPECT_EQ(format.FormatCode + "," + IcfParityCode(c.choice.ParityIndex), c.command);
    }
  }
}

// Codes 1 to 6 select their own entries; 0, 7 and -1 all fall back to the first entry.
TEST(G14CharFormats, OutOfRangeCodeGivesEntryOne) {
  const TCharFormats formats = MakeCharFormats();
  for (int n : {0, 7, -1}) EXPECT_EQ(GetCharFormat(formats, n), formats[0]) << n;
  EXPECT_EQ(GetCharFormat(formats, 6).FormatCode, "6");
}

// Items are trimmed of blanks and line ends. A quote at an item's start groups delimiters and is
// stripped, and a doubled quote inside it stands for one quote. Quotes inside an item that does
// not start with one are kept. A trailing delimiter adds an empty item, and empty text gives none.
TEST(G14Split, DelimitedListRule) {
  struct Case {
    std::string text;
    char delimiter;
    Items items;
  };
  const Case cases[] = {
      {"+CGDCONT: 1,\"IP\",\"TOLVA.DV\"", ':', {"+CGDCONT", "1,\"IP\",\"TOLVA.DV\""}},
      {"$FRIEND: 1,1,\"010.000.005.077\"", ',', {"$FRIEND:", "1", "1", "010.000.005.077"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"  a \r\n b", ',', {"a", "b"}},
      {"\"x, y\",z", ',', {"x, y", "z"}},
      {"\"say \"\"hi\"\"\",2", ',', {"say \"hi\"", "2"}},
      {"a,", ',', {"a", ""}},
      {"", ',', {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDelimited(c.text, c.delimiter), c.items) << c.text;
}

// Every character of the delimiter set splits, fields count from 1 and are not trimmed. For "+CSQ:
// 17,99" field 2 is " 17" and field 4, past the end, is empty.
TEST(G14Split, FieldCuttingCountsEveryDelimiter) {
  struct Case {
    std::string text, delimiters;
    int k;
    std::string field;
  };
  const Case cases[] = {
      {"+CSQ: 17,99", ",:", 2, " 17"},
      {"+CSQ: 17,99", ",:", 3, "99"},
      {"+CSQ: 17,99", ",:", 4, ""},
      {"a,,b", ",", 2, ""},
      {"+COPS: 0,0,\"MTS RUS\"", "\"", 2, "MTS RUS"},
      {"+COPS: 0", "\"", 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutField(c.text, c.delimiters, c.k), c.field) << c.text << " #" << c.k;
}

TEST(G14Answers, NetworkValuesOfTheRead) {
  EXPECT_EQ(ApnFromCgdcont("+CGDCONT: 1,\"IP\",\"internet.mts.ru\",\"0.0.0.0\",0,0"), "internet.mts.ru");
  EXPECT_EQ(ApnFromCgdcont("OK"), "");  // no context defined
  EXPECT_EQ(ServerFromFriend("$FRIEND: 2,1,\"092.050.004.001\""), "092.050.004.001");
  EXPECT_EQ(PppAuthFromCgppp("%CGPPP: 3"), "3");
  EXPECT_EQ(TcpPortFromPadsrc("$PADSRC: 6502"), "6502");
  // Too few items is a failure of the read, not an empty value.
  EXPECT_THROW(ApnFromCgdcont("+CGDCONT: 1,\"IP\""), WorkerError);
  EXPECT_THROW(ServerFromFriend("$FRIEND: 1"), WorkerError);
  EXPECT_THROW(TcpPortFromPadsrc("$PADSRC:"), WorkerError);
}

// Flow control counts as off only after a real exchange whose answer has exactly two fields, each
// exactly "0" once blanks are trimmed; "00", a third field or a missing one all count as not off.
TEST(G14Answers, FlowControlIsOffOnlyWhenTheModemSaysSo) {
  const struct {
    bool exchanged;
    const char* answer;
    bool off;
  } cases[] = {
      {true, "+IFC: 0,0", true},   {true, " +IFC:0, 0\r\n", true}, {true, "+IFC: 2,2", false},
      {true, "+IFC: 0,2", false},  {true, "+IFC: 0", false},         {true, "+IFC: 0,0,0", false},
      {true, "+IFC: 00,0", false}, {true, "OK", false},              {true, "", false},
      {false, "+IFC: 0,0", false},  // an ERROR or no answer: not known to be off
  };
  for (const auto& c : cases) EXPECT_EQ(FlowControlOffFromIfc(c.exchanged, c.answer), c.off) << c.answer;
}

// The write is skipped only when the modem holds the profile, flow control is known to be off, no
// PPP login is to be sent, and the speed and character format equal what was read.
TEST(G14Script, AWriteIsSkippedOnlyWhenItWouldChangeNothing) {
  G14PanelState held;
  held.ModemState = g14state::kHoldsProfile;
  held.ReadSettings.SpeedIndex = 5;
  held.ReadSettings.DataBitsIndex = 1;
  held.ReadSettings.FlowControlOff = true;
  const G14PortChoice same{5, 1, 0, 0};
  const DefaultProfileRecord profile;
  EXPECT_TRUE(G14WriteChangesNothing(held, profile, same));

  G14PanelState flowControlUnknown = held;
  flowControlUnknown.ReadSettings.FlowControlOff = false;
  G14PanelState factory = held;
  factory.ModemState = g14state::kFactory;
  DefaultProfileRecord withLogin;
  withLogin.login = "user";
  withLogin.password = "pw";
  const struct {
    const char* what;
    // The reference members bind to locals declared above the array, which outlive the loop.
    const G14PanelState& state;
    const DefaultProfileRecord& profile;
    G14PortChoice choice;
  } writes[] = {
      {"flow control not known to be off", flowControlUnknown, profile, same},
      {"a modem that does not hold the profile", factory, profile, same},
      {"a PPP login to send", held, withLogin, same},
      {"another speed", held, profile, {6, 1, 0, 0}},
      {"another parity", held, profile, {5, 1, 2, 0}},
  };
  for (const auto& c : writes) EXPECT_FALSE(G14WriteChangesNothing(c.state, c.profile, c.choice)) << c.what;
}

// Only an exchanged answer beginning with +IPR: counts, so a bare OK is no answer. The probe
// timeout grows as the speed falls: 12 ms at 115200, 926 ms at 300.
TEST(G14Answers, ProbeAnswersAndTimeouts) {
  EXPECT_TRUE(IsFormatAnswer(true, "+IPR: 2400"));
  EXPECT_FALSE(IsFormatAnswer(true, "OK"));
  EXPECT_FALSE(IsFormatAnswer(true, ""));
  EXPECT_FALSE(IsFormatAnswer(true, "\r\n"));
  EXPECT_FALSE(IsFormatAnswer(false, "+IPR: 2400"));
  EXPECT_EQ(ProbeTimeoutMs(115200), 12);
  EXPECT_EQ(ProbeTimeoutMs(9600), 38);
  EXPECT_EQ(ProbeTimeoutMs(300), 926);
}

// The first serial is refused only when Enfora 1318 is selected; the second is accepted for either
// model.
TEST(G14Answers, SerialNumberCheck) {
  struct Case {
    std::string serial;
    Model model;
    bool refused;
  };
  const Case cases[] = {
      {"011526001234567", Model::Enfora1318, true},
      {"011526001234567", Model::G14, false},
      {"012207000765432", Model::Enfora1318, false},
      {"012207000765432", Model::G14, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SerialRefused(c.serial, c.model), c.refused) << c.serial << " " << static_cast<int>(c.model);
  }
}

// The result is 0 when the read matches the profile. The APN is compared without regard to case,
// and the two servers may be in either order. A second PPP value, one server given twice, an
// address not written in three-digit groups, another port or another APN all give 2.
TEST(G14State, DecisionAgainstTheProfile) {
  DefaultProfileRecord profile;
  profile.apn = "TOLVA.DV";
  profile.server1 = "010.000.005.077";
  profile.server2 = "092.050.004.001";
  profile.tcpPort = "6502";
  auto read = [](std::string apn, std::string s1, std::string s2, std::string port, std::string auth) {
    TReadSettingsG14 r;
    r.Apn = apn;
    r.Server1 = s1;
    r.Server2 = s2;
    r.TcpPort = port;
    r.PppAuth = auth;
    return r;
  };
  struct Case {
    const char* what;
    TReadSettingsG14 read;
    int state;
  };
  const Case cases[] = {
      {"same", read("TOLVA.DV", "010.000.005.077", "092.050.004.001", "6502", "0"), 0},
      {"apn in small letters", read("tolva.dv", "010.000.005.077", "092.050.004.001", "6502", "0"), 0},
      {"servers swapped", read("TOLVA.DV", "092.050.004.001", "010.000.005.077", "6502", "0"), 0},
      {"ppp authentication", read("TOLVA.DV", "010.000.005.077", "092.050.004.001", "6502", "1"), 2},
      {"one server twice", read("TOLVA.DV", "010.000.005.077", "010.000.005.077", "6502", "0"), 2},
      {"server not normalised", read("TOLVA.DV", "10.0.5.77", "092.050.004.001", "6502", "0"), 2},
      {"other port", read("TOLVA.DV", "010.000.005.077", "092.050.004.001", "6503", "0"), 2},
      {"other apn", read("internet", "010.000.005.077", "092.050.004.001", "6502", "0"), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideModemState(c.read, profile), c.state) << c.what;
}

// A level or error rate of 99, an empty field or a missing second field all give 0; a non-numeric
// level throws.
TEST(G14Signal, CsqFields) {
  struct Case {
    std::string answer;
    int level, errorRate;
  };
  const Case cases[] = {
      {"+CSQ: 17,99", 17, 0},
      {"+CSQ: 99,99", 0, 0},
      {"+CSQ: 31,7", 31, 7},
      {"+CSQ: ,", 0, 0},
      {"+CSQ: 5", 5, 0},
  };
  for (const Case& c : cases) {
    int level = -1, errorRate = -1;
    SignalFromCsq(c.answer, level, errorRate);
    EXPECT_EQ(level, c.level) << c.answer;
    EXPECT_EQ(errorRate, c.errorRate) << c.answer;
  }
  int level = 0, errorRate = 0;
  EXPECT_THROW(SignalFromCsq("+CSQ: strong,1", level, errorRate), WorkerError);
}

// The level shows as level/32, so 16 gives 50,00% and 17 gives 53,125 rounded to 53,13%. The error
// rate shows as rate/7, so 1 gives 14,29%. The second argument sets the decimal mark.
TEST(G14Signal, LabelTexts) {
  TTestSignalData data;
  data.OperatorName = "MTS RUS";
  data.SignalLevel = 16;
  data.ErrorRate = 7;
  EXPECT_EQ(SignalLevelText(data, ","), "Уровень сигнала:   50,00%");
  EXPECT_EQ(SignalErrorsText(data, "."), "Ошибки:   100.00%");
  EXPECT_EQ(OperatorText(data), "Оператор мобильной связи: MTS RUS");
  data.SignalLevel = 17;
  data.ErrorRate = 1;
  EXPECT_EQ(SignalLevelText(data, ","), "Уровень сигнала:   53,13%");
  EXPECT_EQ(SignalErrorsText(data, ","), "Ошибки:   14,29%");
  data.ErrorRate = 0;
  EXPECT_EQ(SignalErrorsText(data, ","), "Ошибки:   0,00%");
}

TEST(G14Signal, RegistrationPicture) {
  for (const auto& [ip, registered] : std::vector<std::pair<std::string, bool>>{
           {"", false}, {"000.000.000.000", false}, {"010.020.030.040", true}, {"0.0.0.0", true}}) {
    TTestSignalData data;
    data.IpAddress = ip;
    EXPECT_EQ(IsRegistered(data), registered) << ip;
  }
}

// The PDP context argument is quoted whole, so its comma stays inside. Masking hides the part
// after the login, keeps the command's start, and leaves other commands unchanged.
TEST(G14Script, PasswordIsMaskedInStatusLines) {
  const std::string command = PcoCommand("user,secret");
  EXPECT_EQ(command, "AT%CGPCO=1,\"user,secret\",1");
  const std::string masked = MaskPassword(command);
  EXPECT_EQ(masked.find("secret"), std::string::npos);
  EXPECT_EQ(masked.rfind("AT%CGPCO=", 0), 0u);
  EXPECT_EQ(MaskPassword("AT$PADSRC=6502"), "AT$PADSRC=6502");
  EXPECT_EQ(MaskPppAuth("user,secret"), "user,***");
  EXPECT_EQ(MaskPppAuth("3"), "3");
}

// The PPP value is "login,password" only when both are set; otherwise it is "0".
TEST(G14Script, PppAuthNeedsBothLoginAndPassword) {
  DefaultProfileRecord profile;
  profile.login = "user";
  EXPECT_EQ(PppAuthOf(profile), "0");
  profile.password = "pw";
  EXPECT_EQ(PppAuthOf(profile), "user,pw");
  profile.login.clear();
  EXPECT_EQ(PppAuthOf(profile), "0");
}

}  // namespace
}  // namespace tolva
