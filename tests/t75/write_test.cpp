// What the write sends: the flagged items in the modem's order, then "AT$SAVE";
// nothing after a failure.

#include "t75_fixture.h"

namespace tolva::t75::test {
namespace {

// Input with all five change flags set and a value for each item that a write sends.
WriteInput AllChanged() {
  WriteInput in;
  in.edited.Mode = "CANPROXY";
  in.edited.Band = 3;
  in.edited.Power = -5;
  in.edited.NetKey = "new-key.2";
  in.flags = {true, true, true, true, true};
  in.port.speedText = "19200";
  in.port.bitsIndex = 1;
  in.port.parityIndex = 2;
  // With speed 19200 these indices appear in the port command as "19200,8,E,1": bits index 1 → 8,
  // parity index 2 → E, stop index 0 → 1.
  in.port.stopIndex = 0;
  in.port.meterIndex = ManualPresetIndex();
  return in;
}

// One expected command per flag; the array order is also the order expected from a full write.
struct FlagCase {
  const char* name;
  // A pointer to member, so one loop can set each flag in turn.
  bool ChangeFlags::*flag;
  const char* command;
};

TEST(T75Commands, EachFlagSendsItsOwnCommandAndAllFiveGoInOrder) {
  // The preset table is filled before any command is built, as the panel fixture also does.
  FillPresetTable();
  const FlagCase cases[] = {
      {"mode", &ChangeFlags::ModeChanged, "AT$MODE=CANPROXY"},
      {"band", &ChangeFlags::BandChanged, "AT$BAND=3"},
      {"power", &ChangeFlags::PowerChanged, "AT$POWER=-5"},
      {"key", &ChangeFlags::KeyChanged, "AT$NETKEY=new-key.2"},
      {"port", &ChangeFlags::PortChanged, "AT$PORT1=19200,8,E,1,200,5000"},
  };
  std::vector<std::string> all;
  for (const FlagCase& c : cases) {
    WriteInput in = AllChanged();
    // Resets every flag, then sets only this case's one.
    in.flags = {};
    in.flags.*(c.flag) = true;
    const auto commands = BuildWriteCommands(in);
    // A single command, with no "AT$SAVE": BuildWriteCommands lists only the settings, and the
    // save appears only in what a run sends.
    ASSERT_EQ(commands.size(), 1u) << c.name;
    EXPECT_EQ(commands[0].command, c.command) << c.name;
    all.push_back(c.command);
  }
  std::vector<std::string> sent;
  std::vector<int> steps;
  for (const WriteCommand& c : BuildWriteCommands(AllChanged())) {
    sent.push_back(c.command);
    steps.push_back(c.step);
  }
  EXPECT_EQ(sent, all);
  // Steps are numbered from 1 in send order.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
  // With no flags set there is nothing to send.
  EXPECT_TRUE(BuildWriteCommands(WriteInput{}).empty());
}

TEST_F(T75Link, WriteSendsTheChangedItemsThenSaves) {
  MakeDevice();
  WriteInput in;
  in.edited.Power = -5;
  in.flags.PowerChanged = true;
  // RunWrite runs the whole write over the virtual cable, save included.
  RunWrite(in);
  EXPECT_EQ(device->Commands(), (std::vector<std::string>{"AT$POWER=-5", "AT$SAVE"}));
  EXPECT_TRUE(device->Saved());
  EXPECT_EQ(device->Value("POWER"), "-5");
  EXPECT_EQ(view.LastStatus(), "Запись настроек завершилась успешно");
  EXPECT_TRUE(panel.Did("ClearChangeMarks"));
  EXPECT_TRUE(panel.Did("EndOperation"));
  // A finished write leaves the PC side of the cable closed.
  EXPECT_FALSE(cable_->PcOpen());

  // Cleared so that the second run's list stands alone.
  device->ClearCommands();
  RunWrite(AllChanged());
  EXPECT_EQ(device->Commands(),
            (std::vector<std::string>{"AT$MODE=CANPROXY", "AT$BAND=3", "AT$POWER=-5", "AT$NETKEY=new-key.2",
                                      "AT$PORT1=19200,8,E,1,200,5000", "AT$SAVE"}));
  EXPECT_EQ(device->Value("NETKEY"), "new-key.2");
}

TEST_F(T75Link, AFailureInTheMiddleStopsTheWriteBeforeTheRestAndTheSave) {
  MakeDevice().SetFaults([] {
    sim::Faults faults;
    // The simulator answers an error to any power command, whatever its value.
    faults.errorOn = {"AT$POWER=*"};
    return faults;
  }());
  RunWrite(AllChanged());
  // The key, the port and the save are never sent once the power command fails.
  EXPECT_EQ(device->Commands(), (std::vector<std::string>{"AT$MODE=CANPROXY", "AT$BAND=3", "AT$POWER=-5"}));
  EXPECT_FALSE(device->Saved());
  EXPECT_EQ(view.LastStatus(), "При записи настроек произошла ошибка, команда: AT$POWER=-5");
  // Without ClearChangeMarks the edits stay marked, while EndOperation still runs.
  EXPECT_FALSE(panel.Did("ClearChangeMarks"));
  EXPECT_TRUE(panel.Did("EndOperation"));
}

TEST_F(T75Link, TheNetworkKeyOfAFailedCommandIsNotShown) {
  MakeDevice().SetFaults([] {
    sim::Faults faults;
    faults.errorOn = {"AT$NETKEY=*"};
    return faults;
  }());
  WriteInput in;
  in.edited.NetKey = "secret-key";
  in.flags.KeyChanged = true;
  RunWrite(in);
  // The key is shown as four stars, whatever its length ("secret-key" has ten characters).
  EXPECT_EQ(view.LastStatus(), "При записи настроек произошла ошибка, команда: AT$NETKEY=****");
  // Every status line is checked, not only the last one.
  for (const std::string& line : view.statuses) EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
}

}  // namespace
}  // namespace tolva::t75::test
