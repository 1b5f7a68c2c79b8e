/*
 * Runs the switch read and write workers against a simulated switch on a virtual cable, with
 * faults injected into its answers. The tests check the bytes the switch received, the status
 * lines shown, what reached the recording panel, and that every run ends the same way. Within one
 * test the device, cable and shell persist, and the device's request log keeps growing. Loops over
 * cases therefore clear the recorded statuses and panel and replace the faults before each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/switch/switch_fixture.h"

namespace tolva::s54::testing {
namespace {

using sim::SwitchFaults;
using sim::SwitchPort;

// A read's status line when a decoder threw; the decoder's own message follows this prefix.
const std::string kReadPrefix = "При чтении настроек произошла ошибка: ";

SwitchFaults Answering(SwitchFaults::Answer kind) {
  SwitchFaults faults;
  faults.answer = kind;
  return faults;
}

SwitchFaults ForeignCommand() {
  SwitchFaults faults;
  faults.commandByte = 0x55;
  return faults;
}

bool Shown(const RecordingView& view, const std::string& line) {
  return std::find(view.statuses.begin(), view.statuses.end(), line) != view.statuses.end();
}

// Every operation ends the same way, whatever happened before.
void ExpectEnded(const RecordingView& view, const RecordingPanel& panel, const VirtualCable& cable) {
  // Success and failure alike must leave exactly one EndOperation, the progress bar at maximum 1
  // and position 1, and the PC end of the cable closed.
  EXPECT_EQ(panel.ended, 1) << "EndOperation";
  EXPECT_EQ(view.progress[0], 1);
  EXPECT_EQ(view.progress[1], 1);
  EXPECT_FALSE(cable.PcOpen()) << "the port stays open";
}

TEST_F(SwitchTest, ReadSendsTheFixedRequestAndFillsEveryPort) {
  Read(56);
  ASSERT_EQ(device_->Requests().size(), 1u);
  // The read request is A4 00 followed by its checksum 0x707B, low byte first.
  EXPECT_EQ(device_->Requests()[0], (std::vector<uint8_t>{0xA4, 0x00, 0x7B, 0x70}));
  EXPECT_EQ(view_.LastStatus(), "Считывание настроек портов завершено.");
  EXPECT_EQ(panel_.applied, 1);
  // The simulated switch starts at 9600 8N1, 2400 8E1, 57600 8N1, 19200 7O2.
  const std::array<SwitchPortSettings, 4> expected{{
      {7, 1, 0, 0, 56},
      {4, 1, 2, 0, 56},
      {12, 1, 0, 0, 56},
      {9, 0, 1, 1, 56},
  }};
  // The fields are speed, data bits, parity and stop bits as list indices, then the device number
  // passed to Read. For example, 9600 8N1 is {7, 1, 0, 0} and 19200 7O2 is {9, 0, 1, 1}.
  EXPECT_EQ(panel_.stored, expected);
  ExpectEnded(view_, panel_, *cable_);
}

TEST_F(SwitchTest, ReadFaultsEndWithTheirStatusLine) {
  struct Case {
    const char* what;
    SwitchFaults faults;
    std::string status;
    bool refreshed;
  };
  auto corrupt = [](int port, int field, uint8_t value) {
    SwitchFaults f;
    f.corruptPort = port;
    f.corruptField = field;
    f.corruptValue = value;
    return f;
  };
  const Case cases[] = {
      {"silence", Answering(SwitchFaults::Answer::Silent),
       "нет ответа от коммутатора (считывание настроек портов)", false},
      {"bad checksum", Answering(SwitchFaults::Answer::BadChecksum),
       "не совпала контрольная сумма (считывание настроек портов)", false},
      {"garbage", Answering(SwitchFaults::Answer::Garbage),
       "не совпала контрольная сумма (считывание настроек портов)", false},
      {"short answer", Answering(SwitchFaults::Answer::Short), kReadPrefix + "некорректный порт: 2", false},
      {"port 2 record says 3", corrupt(2, 0, 3), kReadPrefix + "некорректный порт: 2", false},
      {"speed code 15 on port 4", corrupt(4, 1, 15), kReadPrefix + "неверная скорость порт №4", false},
      {"6 data bits on port 1", corrupt(1, 2, 6), kReadPrefix + "неверное кол-во бит порт №1", false},
      {"3 stop bits on port 3", corrupt(3, 3, 3), kReadPrefix + "неверное кол-во стоп-бит порт №3", false},
      {"parity X on port 2", corrupt(2, 4, 'X'), kReadPrefix + "неверная четность порт №2", false},
      {"foreign command byte", ForeignCommand(), "Считывание настроек портов завершено.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view_.statuses.clear();
    panel_ = RecordingPanel{};
    device_->SetSwitchFaults(c.faults);
    Read();
    EXPECT_EQ(view_.LastStatus(), c.status);
    // Only the foreign command byte still lets the read decode and apply all four ports; every
    // other fault leaves ApplyPortSettings uncalled.
    EXPECT_EQ(panel_.applied, c.refreshed ? 1 : 0);
    ExpectEnded(view_, panel_, *cable_);
  }
}

TEST_F(SwitchTest, ReadFaultKeepsThePortsDecodedBeforeIt) {
  SwitchFaults faults;
  faults.corruptPort = 3;
  faults.corruptField = 4;
  faults.corruptValue = '?';
  // Ports are stored in order as they decode. Port 3's bad parity byte throws after ports 1 and 2
  // were stored, so port 3 stays default and nothing is applied.
  device_->SetSwitchFaults(faults);
  Read(56);
  EXPECT_EQ(panel_.stored[0], (SwitchPortSettings{7, 1, 0, 0, 56}));
  EXPECT_EQ(panel_.stored[1], (SwitchPortSettings{4, 1, 2, 0, 56}));
  EXPECT_EQ(panel_.stored[2], SwitchPortSettings{}) << "the faulty port is not stored";
  EXPECT_EQ(panel_.applied, 0);
}

TEST_F(SwitchTest, OperationsWithoutAPortEndUnlocked) {
  // With no port name both operations fail to connect, send nothing, and still call EndOperation,
  // so ended goes to 1 and then 2.
  shell_.Link().SetPortName("");
  Read();
  EXPECT_EQ(view_.LastStatus(), "Соединение с COM портом не удалось");
  EXPECT_EQ(panel_.ended, 1);
  view_.statuses.clear();
  PortChoices choices{};
  choices[0] = {{7, 1, 0, 0, 56}, true, {}};
  Write(choices);
  EXPECT_EQ(view_.LastStatus(), "Соединение с COM портом не удалось");
  EXPECT_EQ(panel_.ended, 2);
  EXPECT_TRUE(device_->Requests().empty());
}

PortChoices Unchanged() {
  PortChoices choices{};
  for (auto& c : choices) c = {{7, 1, 0, 0, 56}, false, {}};
  return choices;
}

TEST_F(SwitchTest, WriteSendsOnlyTheChangedPorts) {
  PortChoices onlyPort3 = Unchanged();
  onlyPort3[2] = {{0, 0, 2, 1, 56}, true, {}};  // 300, 7 bits, even, 2 stop bits
  PortChoices allPorts = Unchanged();
  // Port i+1 gets speed 13-i and parity i % 3: port 2 is 12 with parity O, and port 4 is 10 with
  // parity N.
  for (int i = 0; i < 4; ++i) allPorts[i] = {{13 - i, 1, i % 3, 0, 56}, true, {}};

  Write(onlyPort3);
  ASSERT_EQ(device_->Requests().size(), 1u);
  // Command A7, port 3's record 3, 0, 7, 2, 'E', then the checksum of those six bytes written into
  // the two zero bytes.
  std::vector<uint8_t> expected{0xA7, 3, 0, 7, 2, 'E', 0, 0};
  AppendCrc(expected.data(), 8);
  EXPECT_EQ(device_->Requests()[0], expected);
  EXPECT_EQ(device_->Ports()[2], (SwitchPort{0, 7, 2, 'E'}));
  EXPECT_EQ(device_->Ports()[0], (SwitchPort{7, 8, 1, 'N'})) << "an unmarked port was written";
  EXPECT_TRUE(Shown(view_, "Перенастройка 3 порта завершилась успешно."));
  EXPECT_EQ(view_.LastStatus(), "Настройка завершена.");

  Write(allPorts);
  ASSERT_EQ(device_->Requests().size(), 2u);
  const std::vector<uint8_t> frame = device_->Requests()[1];
  // All marked ports go in one frame: 1 command byte, four 5-byte records and 2 checksum bytes
  // make 23.
  ASSERT_EQ(frame.size(), 23u);
  for (int port = 1; port <= 4; ++port) EXPECT_EQ(frame[1 + 5 * (port - 1)], port) << "ascending ports";
  EXPECT_EQ(device_->Ports()[3], (SwitchPort{10, 8, 1, 'N'}));
  EXPECT_EQ(device_->Ports()[1], (SwitchPort{12, 8, 1, 'O'}));
}

TEST_F(SwitchTest, WriteWithNothingChangedSendsNothing) {
  Write(Unchanged());
  EXPECT_EQ(view_.LastStatus(), "Не выбраны настройки для записи");
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_EQ(panel_.applied, 0);
  ExpectEnded(view_, panel_, *cable_);
}

TEST_F(SwitchTest, WriteAnswersEndWithTheirStatusLine) {
  struct Case {
    const char* what;
    SwitchFaults faults;
    std::vector<std::string> statuses;  // the last lines, in order
    bool refreshed;
  };
  auto body = [](std::vector<uint8_t> bytes) {
    SwitchFaults f;
    f.writeBody = std::move(bytes);
    return f;
  };
  auto statuses = [](std::vector<uint8_t> bytes) {
    SwitchFaults f;
    f.writeStatuses = std::move(bytes);
    return f;
  };
  // Only answers without a per-port failure or a transport error refresh the panel. The foreign
  // command byte 0x55 appears in decimal as 85.
  const Case cases[] = {
      {"port 1 done, port 2 wrong settings", body({0xA7, 1, 0xAA, 2, 0x09}),
       {"Перенастройка 1 порта завершилась успешно.", "Неверные настройки: 2-го порта"}, false},
      {"wrong port number", statuses({0xAA, 0x02}),
       {"Перенастройка 1 порта завершилась успешно.", "Неверный номер порта: 2"}, false},
      {"only unknown statuses", statuses({0x33, 0x00}), {"Запись настроек...", "Настройка завершена."}, true},
      {"three bytes, no pairs", Answering(SwitchFaults::Answer::Short), {"Настройка завершена."}, true},
      {"no answer", Answering(SwitchFaults::Answer::Silent), {"Не совпала контрольная сумма"}, false},
      {"bad checksum", Answering(SwitchFaults::Answer::BadChecksum), {"Не совпала контрольная сумма"}, false},
      {"garbage", Answering(SwitchFaults::Answer::Garbage), {"Не совпала контрольная сумма"}, false},
      {"foreign command byte", ForeignCommand(), {"Пришёл ответ не на ту команду 85"}, false},
  };
  // Ports 1 and 2 are marked, with speed indices 5 and 6.
  PortChoices choices = Unchanged();
  choices[0] = {{5, 1, 0, 0, 56}, true, {}};
  choices[1] = {{6, 1, 0, 0, 56}, true, {}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view_.statuses.clear();
    panel_ = RecordingPanel{};
    device_->SetSwitchFaults(c.faults);
    Write(choices);
    ASSERT_GE(view_.statuses.size(), c.statuses.size());
    // Only the trailing lines are compared, since the lines shown before them differ from case to
    // case.
    const std::vector<std::string> last(view_.statuses.end() - static_cast<long>(c.statuses.size()),
                                        view_.statuses.end());
    EXPECT_EQ(last, c.statuses);
    EXPECT_EQ(panel_.applied, c.refreshed ? 1 : 0);
    if (c.refreshed) {
      // A successful write shows what was chosen for all four ports, the unmarked ones included.
      const std::array<SwitchPortSettings, 4> shown{choices[0].selected, choices[1].selected,
                                                    choices[2].selected, choices[3].selected};
      EXPECT_EQ(panel_.stored, shown);
    }
    ExpectEnded(view_, panel_, *cable_);
  }
}

}  // namespace
}  // namespace tolva::s54::testing
