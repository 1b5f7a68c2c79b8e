/*
 * Checks the G14 configuration write: which AT commands each modem state and modem kind receives,
 * in what order and with what timing, and which status ends the write. Expected command lists are
 * built from fixed row blocks joined by Concat and compared with ScriptCommands. ConfiguredModem
 * puts a simulated modem at 115200 8N1 and stores the panel state and read settings that the write
 * starts from; Write then runs the thread. State kHoldsProfile sends only the port format,
 * kNeedsProgramming sends the full programming, and kFactory first waits for the modem's boot
 * banner.
 */
#include <algorithm>
#include <chrono>

#include "devices/g14/g14_script.h"
#include "tests/g14/g14_fixture.h"
#include "tests/support/device_line.h"

namespace tolva::g14test {
namespace {

using sim::ModemKind;
using Commands = std::vector<std::string>;

// Panel list indices, in the same order as the speed, data bits, parity and stop bits indices of
// ReadSettings they are compared with below.
constexpr G14PortChoice k9600_8N1{5, 1, 0, 0};
constexpr G14PortChoice k2400_7E1{3, 0, 2, 0};

// The rows of the full programming after AT+CGSN, up to and including row 29,
// for the test profile (word "tolva", no login) and the simulated G14's serial.
Commands FullProgrammingRows() {
  Commands rows = {"AT&F"};
  // All ten friend slots are cleared first; slots 1 and 2 are set again later in rest.
  for (int i = 1; i <= 10; ++i) rows.push_back("AT$FRIEND=" + std::to_string(i) + ",0,\"0.0.0.0\"");
  const Commands rest = {
      "AT&W", "AT$RESET", "AT%CGAATT=0,0", "AT%CGPPP=0", "AT$AREG=2", "AT+CGDCONT=1,\"IP\",\"TOLVA.DV\"",
      "AT$HOSTIF=2", "AT$PADDST=\"0.0.0.0\",0", "AT$PADSRC=6502", "AT$PADBLK=512", "AT$PADTO=3",
      "AT$FRIEND=1,1,\"010.000.005.077\"", "AT$FRIEND=2,1,\"092.050.004.001\"", "AT$WAKEUP=2,5",
      "AT$ACKTM=8,15,0", "AT$MDMID=\"011526001234567\"", "AT$PADCMD=0", "AT$ACTIVE=0", "AT$CONNTO=60",
      "AT$IDLETO=60", "AT$NETMON=5,2,10,1", "AT$STOATEV=1,AT$RESET", "AT$EVTIM1=45000",
      "AT$EVENT=5,1,12,1,1", "AT$EVENT=5,3,44,1,0", "AT$EVENT=6,1,11,1,1", "AT$EVENT=6,3,41,1,6"};
  rows.insert(rows.end(), rest.begin(), rest.end());
  return rows;
}

// Sent after the format rows for the G14 only; the Enfora write leaves this block out.
const Commands kIoEventRows = {
    "AT$IOCFG=00000000",    "AT$IOGPA=00000000",    "AT$EVENT=90,1,9,1,1", "AT$EVENT=90,3,16,0,0",
    "AT$EVENT=91,1,9,5,5",  "AT$EVENT=91,3,16,0,0", "AT$EVENT=92,1,9,2,2", "AT$EVENT=92,3,32,1,0",
    "AT$EVENT=93,1,9,0,0",  "AT$EVENT=93,3,32,8,1", "AT$EVENT=94,1,9,3,4", "AT$EVENT=94,3,32,8,0",
    "AT$EVENT=95,1,11,1,1", "AT$EVENT=95,3,18,0,0", "AT$EVENT=96,1,11,0,0", "AT$EVENT=96,3,10,0,0"};

// The three format rows for k9600_8N1. Every successful write below sends them just before its
// closing AT&W and AT$RESET.
const Commands kFormatRows9600_8N1 = {"AT+IPR=9600", "AT+ICF=3,1", "AT+IFC=0,0"};

// Joins the blocks in the order given; an empty list gives an empty result.
Commands Concat(std::initializer_list<Commands> parts) {
  Commands all;
  for (const Commands& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class G14WriteTest : public G14Test {
 protected:
  // A configured modem at 115200 8N1 whose last read the panel holds.
  sim::SimG14Modem& ConfiguredModem(ModemKind kind, int state) {
    // Starting at 115200 8N1 makes every written format visible as a change in ListensAt. A
    // refused write leaves the modem at this format.
    sim::SimG14Modem& modem = Connect(kind);
    modem.SetLineFormat(LineFormat{115200, 8, 'N', 1});
    modem.SetNetwork("internet", "1.1.1.1", "2.2.2.2", "0", "7000");
    // The write takes its starting state from the panel, so the state is stored before Write is
    // called.
    panel_.state.ModemState = state;
    SetFactoryFormat(panel_.state.ReadSettings);
    return modem;
  }
};

TEST_F(G14WriteTest, State0SendsOnlyThePortFormatAndSaves) {
  ConfiguredModem(ModemKind::G14, g14state::kHoldsProfile);
  Write(k9600_8N1, g14state::kHoldsProfile);

  // There is no full programming here: only the serial read, the three format rows, a save and a
  // restart.
  EXPECT_EQ(ScriptCommands(), Concat({{"AT+CGSN"}, kFormatRows9600_8N1, {"AT&W", "AT$RESET"}}));
  EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_EQ(modem_->ListensAt(), (LineFormat{9600, 8, 'N', 1}));
  const TReadSettingsG14& stored = panel_.state.ReadSettings;
  // The stored indices take the written choice, so the panel holds the format the modem now uses.
  EXPECT_EQ((std::vector<int>{stored.SpeedIndex, stored.DataBitsIndex, stored.ParityIndex, stored.StopBitsIndex}),
            (std::vector<int>{5, 1, 0, 0}));
  EXPECT_EQ(stored.PppAuth, "0");
  // A format-only write keeps the state it started from.
  EXPECT_EQ(panel_.state.ModemState, g14state::kHoldsProfile);
}

TEST_F(G14WriteTest, State2ProgramsTheG14FullyAndEndsAt53Of53) {
  ConfiguredModem(ModemKind::G14, g14state::kNeedsProgramming);
  Write(k9600_8N1, g14state::kNeedsProgramming);

  EXPECT_EQ(ScriptCommands(), Concat({{"AT+CGSN"}, FullProgrammingRows(), kFormatRows9600_8N1, kIoEventRows,
                                      {"AT&W", "AT$RESET"}}));
  EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_TRUE(view_.Showed("Сброс настроек..."));
  EXPECT_TRUE(view_.Showed("Перезагрузка модема..."));
  EXPECT_EQ(panel_.state.ModemState, g14state::kHoldsProfile);

  // The bar as the script left it, just before the end's full bar (1, 1).
  ASSERT_FALSE(view_.barBefore.empty());
  // This is the last position the script gave the bar before the end filled it.
  EXPECT_EQ(view_.barBefore.back(), std::make_pair(53, 53));
}

TEST_F(G14WriteTest, State2WithTheEnforaLeavesOutTheIoAndEventBlock) {
  ConfiguredModem(ModemKind::Enfora, g14state::kNeedsProgramming);
  shell_.SetSelectedModel(Model::Enfora1318);
  Write(k9600_8N1, g14state::kNeedsProgramming);

  Commands expected = Concat({{"AT+CGSN"}, FullProgrammingRows(), kFormatRows9600_8N1, {"AT&W", "AT$RESET"}});
  // Index 27 is AT$MDMID: one slot for AT+CGSN, one for AT&F and ten for the friend rows, then the
  // sixteenth row of rest. On the Enfora this row carries that modem's own serial.
  expected[27] = "AT$MDMID=\"" + std::string(sim::kSimEnforaSerial) + "\"";
  EXPECT_EQ(ScriptCommands(), expected);
  EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
}

TEST_F(G14WriteTest, WrittenModemReadsBackAsHoldingTheProfile) {
  ConfiguredModem(ModemKind::G14, g14state::kNeedsProgramming);
  Write(k2400_7E1, g14state::kNeedsProgramming);
  ASSERT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_EQ(modem_->ListensAt(), (LineFormat{2400, 7, 'E', 1}));

  // Let the modem finish the restart of the write's last command first: a boot
  // banner arriving during a probe would count as that format's answer.
  ASSERT_TRUE(modem_->WaitUntilAnnounced(5000));
  // Clearing the panel state makes the read find the format on its own, not take it from what the
  // write stored.
  panel_.state = G14PanelState{};
  Read();
  EXPECT_EQ(view_.LastStatus(), "Чтение конфигурации завершено успешно");
  EXPECT_EQ(panel_.state.ModemState, g14state::kHoldsProfile);
  const TReadSettingsG14& read = panel_.state.ReadSettings;
  EXPECT_EQ((std::vector<int>{read.SpeedIndex, read.DataBitsIndex, read.ParityIndex, read.StopBitsIndex}),
            (std::vector<int>{3, 0, 2, 0}));
}

TEST_F(G14WriteTest, CharacterFormatOfThePanelLists) {
  struct Case {
    G14PortChoice choice;
    std::string icf;  // empty: refused
    LineFormat modemAfter;
  };
  const Case cases[] = {
      {{5, 1, 2, 0}, "AT+ICF=2,1", {9600, 8, 'E', 1}},
      {{5, 1, 1, 0}, "AT+ICF=2,0", {9600, 8, 'O', 1}},
      {{7, 0, 0, 1}, "AT+ICF=4,1", {38400, 7, 'N', 2}},
      {{5, 0, 1, 1}, "", {115200, 8, 'N', 1}},
      {{5, 1, 2, 1}, "", {115200, 8, 'N', 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icf.empty() ? "refused" : c.icf);
    // Statuses are cleared so that LastStatus belongs to this case.
    view_.statuses.clear();
    ConfiguredModem(ModemKind::G14, g14state::kHoldsProfile);
    Write(c.choice, g14state::kHoldsProfile);
    if (c.icf.empty()) {
      EXPECT_EQ(view_.LastStatus(), "Выявлены недопустимые настройки");
      // A refused choice is caught before the port is used. Not even AT+CGSN reaches the modem,
      // and it stays at 115200 8N1.
      EXPECT_TRUE(modem_->Commands().empty());
    } else {
      const Commands sent = ScriptCommands();
      EXPECT_NE(std::find(sent.begin(), sent.end(), c.icf), sent.end());
      EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
    }
    EXPECT_EQ(modem_->ListensAt(), c.modemAfter);
  }
}

TEST_F(G14WriteTest, ProfileDecidesDestinationAndLogin) {
  struct Case {
    const char* what;
    std::string word, login, password;
    Commands present, absent;
  };
  const Case cases[] = {
      {"maker's profile", "tolva", "", "", {"AT$PADDST=\"0.0.0.0\",0", "AT%CGPPP=0"}, {}},
      {"custom profile", "custom", "", "", {"AT$PADDST=\"010.000.005.077\",0"}, {"AT$PADDST=\"0.0.0.0\",0"}},
      {"login without password", "custom", "user", "", {"AT%CGPPP=3"}, {"AT%CGPCO=1,\"user,\",1"}},
      {"login and password", "custom", "user", "pw", {"AT%CGPPP=3", "AT%CGPCO=1,\"user,pw\",1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultProfileRecord profile = TestProfile();
    profile.word = c.word;
    profile.login = c.login;
    profile.password = c.password;
    shell_.SetProfile(profile);
    ConfiguredModem(ModemKind::G14, g14state::kNeedsProgramming);
    Write(k9600_8N1, g14state::kNeedsProgramming);
    EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
    const Commands sent = ScriptCommands();
    for (const std::string& command : c.present) EXPECT_NE(std::find(sent.begin(), sent.end(), command), sent.end()) << command;
    for (const std::string& command : c.absent) EXPECT_EQ(std::find(sent.begin(), sent.end(), command), sent.end()) << command;
    // The login command with both parts is sent only when login and password are both set. A login
    // alone still switches CGPPP to 3.
    if (c.login.empty() || c.password.empty()) {
      EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("AT%CGPCO", 0) == 0; }), 0);
    }
  }
}

TEST_F(G14WriteTest, FailedPasswordCommandShowsNoPassword) {
  DefaultProfileRecord profile = TestProfile();
  profile.login = "user";
  profile.password = "s3cret";
  shell_.SetProfile(profile);
  sim::SimG14Modem& modem = ConfiguredModem(ModemKind::G14, g14state::kHoldsProfile);
  sim::Faults faults;
  // The fault is given as a pattern, so it covers the login command whatever follows its name.
  faults.errorOn = {"AT%CGPCO*"};
  modem.SetFaults(faults);
  Write(k9600_8N1, g14state::kHoldsProfile);

  const std::string status = view_.LastStatus();
  EXPECT_EQ(status.rfind("При записи настроек произошла ошибка, команда: AT%CGPCO=", 0), 0u) << status;
  // The status names the failing command, but no status line shown during the write contains the
  // password.
  for (const std::string& line : view_.statuses) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  EXPECT_EQ(panel_.state.ModemState, g14state::kHoldsProfile) << "a failed write leaves the state";
}

TEST_F(G14WriteTest, WriteRefusesAG14WhileEnforaIsSelected) {
  ConfiguredModem(ModemKind::G14, g14state::kNeedsProgramming);
  shell_.SetSelectedModel(Model::Enfora1318);
  Write(k9600_8N1, g14state::kNeedsProgramming);
  EXPECT_EQ(view_.LastStatus(), "Ошибка записи настроек: подключенное устройство не соответствует выбранному");
  // The serial read identifies the connected modem as a G14. The mismatch with the selected Enfora
  // stops the write before anything else is sent and leaves the state unchanged.
  EXPECT_EQ(ScriptCommands(), (Commands{"AT+CGSN"}));
  EXPECT_EQ(panel_.state.ModemState, g14state::kNeedsProgramming);
}

TEST_F(G14WriteTest, IcfIsTheOneCommandAllowedToFail) {
  sim::SimG14Modem& modem = ConfiguredModem(ModemKind::G14, g14state::kHoldsProfile);
  sim::Faults faults;
  faults.errorOn = {"AT+ICF*"};
  modem.SetFaults(faults);
  Write(k9600_8N1, g14state::kHoldsProfile);
  EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
  // An error on AT+ICF neither stops the write nor drops the commands after it.
  EXPECT_EQ(ScriptCommands(), Concat({{"AT+CGSN"}, kFormatRows9600_8N1, {"AT&W", "AT$RESET"}}));
}

// State 1: the user restarts the factory modem while the wait dialog shows.
TEST_F(G14WriteTest, State1WaitsForTheBootBannerThenProgramsFully) {
  Connect(ModemKind::Enfora);
  shell_.SetSelectedModel(Model::Enfora1318);
  panel_.state.ModemState = g14state::kFactory;
  SetFactoryFormat(panel_.state.ReadSettings);

  G14WriteInput input;
  input.Choice = k9600_8N1;
  input.ModemState = g14state::kFactory;
  input.ReadSettings = panel_.state.ReadSettings;
  auto* worker = new TWriteConfG14Thread(shell_, panel_, input);
  bool done = false;
  worker->onDone = [&] { done = true; };
  worker->Start();
  // The thread shows the wait status and sends nothing until the modem announces itself.
  ASSERT_TRUE(loop_.RunUntil([&] { return view_.Showed("Ожидание соединения с устройством..."); }, 5000));
  EXPECT_TRUE(modem_->Commands().empty()) << "nothing is sent before the banner";
  // Switches the simulated modem on so that it sends its boot banner, then waits until the thread
  // either finishes or starts sending.
  ASSERT_TRUE(tolva::testing::SwitchOnUntil(*modem_, loop_, [&] { return done || !modem_->Commands().empty(); }, 300));
  // Full programming at the real timing keeps about 53 s of pauses.
  ASSERT_TRUE(loop_.RunUntil([&] { return done; }, 90000));
  WaitUntilGone();

  // The wait dialog closes exactly once, after the banner has arrived.
  EXPECT_EQ(view_.waitDialogCloses, 1);
  EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
  const Commands sent = ScriptCommands();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], "AT+CGSN");
  // After the banner a factory modem gets the full programming, so AT&F follows the serial read.
  EXPECT_EQ(sent[1], "AT&F");
  EXPECT_EQ(modem_->ListensAt(), (LineFormat{9600, 8, 'N', 1}));
}

TEST_F(G14WriteTest, BannerWaitEndsOnTerminateOrAfterItsAttempts) {
  for (bool userAborts : {true, false}) {
    SCOPED_TRACE(userAborts ? "user closes the dialog" : "modem stays silent");
    // The view is replaced on each pass so that statuses and dialog counts start empty.
    view_ = RecordingView{};
    Connect(ModemKind::Enfora);
    G14WriteInput input;
    input.Choice = k9600_8N1;
    input.ModemState = g14state::kFactory;
    SetFactoryFormat(input.ReadSettings);
    auto* worker = new TWriteConfG14Thread(shell_, panel_, input);
    // Fewer banner attempts bound the silent case so that it ends within the 10 s wait below.
    worker->bannerAttempts = 5;
    bool done = false;
    worker->onDone = [&] { done = true; };
    worker->Start();
    if (userAborts) {
      ASSERT_TRUE(loop_.RunUntil([&] { return view_.Showed("Ожидание соединения с устройством..."); }, 5000));
      worker->Terminate();
    }
    ASSERT_TRUE(loop_.RunUntil([&] { return done; }, 10000));
    WaitUntilGone();
    EXPECT_EQ(view_.LastStatus(), userAborts ? "Ожидание прервано" : "Не удалось подключиться к модему");
    // The thread closes the wait dialog only when its attempts run out, not after Terminate. In
    // both cases no command is sent.
    EXPECT_EQ(view_.waitDialogCloses, userAborts ? 0 : 1);
    EXPECT_TRUE(modem_->Commands().empty());
  }
}

// The pause the script keeps after each command before it sends the next.
int ScriptPauseAfter(const std::string& command) {
  // Pairs of command prefix and pause in ms; any other command gets 500. For example, AT&W matches
  // and gives 8000, while AT$RESET matches nothing and gives 500.
  const std::pair<const char*, int> kPrefixes[] = {{"AT&F", 4000},    {"AT&W", 8000},    {"AT+IPR=", 2000},
                                                   {"AT+ICF=", 2000}, {"AT+IFC=", 2000}};
  for (const auto& [prefix, ms] : kPrefixes) {
    // rfind at position 0 tests whether the command starts with the prefix.
    if (command.rfind(prefix, 0) == 0) return ms;
  }
  return 500;
}

// One full pass at the modem's real timings, on the manual clock: each
// command reaches the modem after the pause the script keeps after the one
// before it (and the modem's answer, which takes no time here).
TEST_F(G14WriteTest, RealTimingFullWriteKeepsEveryPause) {
  ConfiguredModem(ModemKind::G14, g14state::kNeedsProgramming);
  // Clearing the log leaves only the write's own commands in TimedCommands.
  modem_->ClearCommands();
  const long long startMs = ClockNowMs();
  Write(k9600_8N1, g14state::kNeedsProgramming);
  EXPECT_EQ(view_.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_EQ(modem_->ListensAt(), (LineFormat{9600, 8, 'N', 1}));
  const auto timed = modem_->TimedCommands();
  ASSERT_GT(timed.size(), 20u);
  // The port settles 100 ms before the first command.
  EXPECT_EQ(timed.front().first - startMs, 100);
  // The total starts with the 100 ms settle time before the first command.
  long long pauses = 100;
  for (size_t i = 0; i + 1 < timed.size(); ++i) {
    const auto& [at, command] = timed[i];
    const int pause = ScriptPauseAfter(command);
    // The gap between two commands must equal the pause owed to the earlier one. The manual clock
    // makes this an exact comparison.
    const long long gap = timed[i + 1].first - at;
    EXPECT_EQ(gap, pause) << "after " << command << " (command " << i << ") before " << timed[i + 1].second;
    pauses += pause;
  }
  // The mandated pauses alone add up to 53.1 s (the last one follows the last command).
  EXPECT_EQ(pauses + ScriptPauseAfter(timed.back().second), 53100);
}

}  // namespace
}  // namespace tolva::g14test
