// The group set-up window against simulated G27 modems, each on its own
// pseudo-terminal, switched on one after another as on a workbench (real time).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/group_setup_window.h"
#include "app/main_window.h"
#include "core/ops/time_seam.h"
#include "sim/g27/g27_device.h"
#include "tests/support/g27_bench.h"
#include "tests/support/stand_in_window.h"

namespace tolva {
namespace {

using testing::RunQtUntil;

constexpr int kRunMs = 120000;  // three writes and a banner wait that fails, on a loaded machine
constexpr const char* kWaitingForBanner = "Установка связи с устройством...";

using testing::BenchImei;
using testing::G27Bench;

QString U(const std::string& text) { return QString::fromStdString(text); }

class GroupSetupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TOLVA_JOURNAL", bench_.Journal().c_str(), 1);
    SetPauseScalePercent(10);
    window_ = std::make_unique<GroupSetupWindow>();
    window_->listPorts = [] { return std::vector<PortInfo>{}; };
    window_->askBeforeClose = [this](const QString& question) {
      questions_.push_back(question);
      return answer_;
    };
    window_->show();
  }
  void TearDown() override {
    window_.reset();  // a run still going ends first
    SetPauseScalePercent(100);
    ::unsetenv("TOLVA_JOURNAL");
  }

  // n modems, none switched on yet; their ports typed into the window.
  void MakeModems(int n) {
    const size_t before = paths_.size();
    bench_.MakeModems(n);
    for (size_t i = before; i < paths_.size(); ++i) {
      const std::string& path = paths_[i];
      Child<QLineEdit>("edtGroupPortPath")->setText(U(path));
      Child<QPushButton>("btnGroupAddPort")->click();
    }
  }

  template <class T>
  T* Child(const char* name) const {
    T* child = window_->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = Child<QTableWidget>("tblGroupPorts")->item(row, column);
    return item != nullptr ? item->text() : QString();
  }
  QString Result(int row) const { return Cell(row, 4); }
  std::string Status() const { return Child<QLabel>("lblGroupStatus")->text().toStdString(); }

  // Switches modem i on until it hears a command, once its row waits for its banner.
  void Announce(int i) {
    ASSERT_TRUE(RunQtUntil([&] { return Result(i) == U(kWaitingForBanner); }, kRunMs)) << Result(i).toStdString();
    const auto heard = [](const std::string&) { return true; };
    for (int time = 0; time < 10; ++time) {
      modems_[i]->PowerOn();
      // A banner sent just before the port looks is lost: switched on again a while later.
      const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (std::chrono::steady_clock::now() < again) {
        if (modems_[i]->WaitForCommand(heard, 50)) return;
        RunQtUntil([] { return false; }, 20);
      }
    }
    FAIL() << paths_[i] << " never heard a command";
  }

  void Start() {
    Child<QLineEdit>("edtGroupSettingsFile")->setText(U(bench_.Path("site.ini")));
    Child<QPushButton>("btnGroupStart")->click();
  }

  bool WaitForEnd() const { return RunQtUntil([&] { return !window_->Running(); }, kRunMs); }

  G27Bench bench_{"tolva-group-"};
  std::vector<std::string>& paths_ = bench_.paths;
  std::vector<std::unique_ptr<sim::SimG27>>& modems_ = bench_.modems;
  std::unique_ptr<GroupSetupWindow> window_;
  std::vector<QString> questions_;
  bool answer_ = false;
};

TEST_F(GroupSetupWindowTest, ThreeModemsRestartedInTurnGetTheirOwnCsvValuesAndAreJournalled) {
  MakeModems(3);
  // Rows in another order than the ports.
  Child<QLineEdit>("edtGroupEachFile")
      ->setText(U(bench_.Write("per-modem.csv", "Imei;TcpPort\n" + BenchImei(2) + ";7002\n" + BenchImei(0) +
                                                    ";7000\n" + BenchImei(1) + ";7001\n")));
  Start();
  ASSERT_TRUE(window_->Running()) << Status();
  // Closing while the modems wait asks; "Нет" lets the run go on.
  window_->close();
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], U("Идёт запись настроек. Прервать запись и закрыть окно?"));
  EXPECT_TRUE(window_->isVisible());
  for (int i : {0, 1, 2}) Announce(i);
  ASSERT_TRUE(WaitForEnd());
  const auto journal = bench_.JournalByPort();
  ASSERT_EQ(journal.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(paths_[i]);
    EXPECT_EQ(modems_[i]->Value("TCPPORT"), std::to_string(7000 + i));
    EXPECT_EQ(modems_[i]->Value("APN"), "bench.apn");
    EXPECT_EQ(Cell(i, 0), U(paths_[i]));
    EXPECT_EQ(Cell(i, 1), U("ТОЛВА G27"));
    EXPECT_EQ(Cell(i, 2), U(BenchImei(i)));
    EXPECT_EQ(Result(i), U("Готово: записано"));
    EXPECT_EQ(journal.at(paths_[i]).value("serial", ""), BenchImei(i));
  }
  EXPECT_EQ(Status(), "Итог: готово 3, с ошибкой 0, не начато 0");
}

TEST_F(GroupSetupWindowTest, ASilentModemsRowSaysWhyWhileTheOthersAreWritten) {
  MakeModems(3);
  sim::Faults silent;
  silent.silent = true;
  modems_[1]->SetFaults(silent);
  Child<QLineEdit>("edtGroupEachFile")
      ->setText(U(bench_.Write("per-port.csv", "Port,TcpPort\n" + paths_[0] + ",7100\n" + paths_[1] + ",7101\n" +
                                                   paths_[2] + ",7102\n")));
  // The wait for a banner shortened from 30 s, as a bench whose modems restart within seconds sets it.
  constexpr int kBannerWaitS = 6;
  Child<QSpinBox>("seGroupBannerWait")->setValue(kBannerWaitS);
  const auto began = std::chrono::steady_clock::now();
  Start();
  ASSERT_TRUE(window_->Running()) << Status();
  Announce(0);
  Announce(2);
  ASSERT_TRUE(WaitForEnd());
  const auto waited = std::chrono::steady_clock::now() - began;
  EXPECT_GE(waited, std::chrono::seconds(kBannerWaitS - 1));
  EXPECT_LT(waited, std::chrono::seconds(30)) << "the banner wait kept its default length";
  EXPECT_EQ(Result(0), U("Готово: записано"));
  EXPECT_EQ(Result(2), U("Готово: записано"));
  EXPECT_TRUE(Result(1).startsWith(U("Ошибка: "))) << Result(1).toStdString();
  EXPECT_GT(Result(1).size(), U("Ошибка: ").size() + 3) << "no reason: " << Result(1).toStdString();
  EXPECT_EQ(modems_[0]->Value("TCPPORT"), "7100");
  EXPECT_EQ(modems_[2]->Value("TCPPORT"), "7102");
  const auto journal = bench_.JournalByPort();
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal.count(paths_[1]), 0u);
  // The silent modem's row was never taken: told, not given to anyone.
  EXPECT_EQ(Status(), "Итог: готово 2, с ошибкой 1, не начато 0\n" + bench_.Path("per-port.csv") +
                          ", строка 3 (Port=" + paths_[1] + "): ни одно устройство не подошло");
}

// "Да" ends the ports that still wait at once, and the window closes.
TEST_F(GroupSetupWindowTest, ClosingWhileTheModemsWaitAsksThenStopsThemAndCloses) {
  MakeModems(2);
  Start();
  ASSERT_TRUE(window_->Running()) << Status();
  ASSERT_TRUE(RunQtUntil([&] { return Result(0) == U(kWaitingForBanner) && Result(1) == U(kWaitingForBanner); },
                         kRunMs));
  answer_ = true;
  window_->close();
  ASSERT_EQ(questions_.size(), 1u);
  ASSERT_TRUE(RunQtUntil([&] { return !window_->isVisible(); }, kRunMs));
  EXPECT_FALSE(window_->Running());
  EXPECT_EQ(Result(0), U("Не начато"));
  EXPECT_EQ(Result(1), U("Не начато"));
  EXPECT_TRUE(bench_.JournalByPort().empty());
}

// Input the run refuses is told in the window, and no port is opened.
TEST_F(GroupSetupWindowTest, RefusedInputIsToldAndNothingStarts) {
  MakeModems(1);
  const struct {
    const char* what;
    const char* csv;  // nullptr: none
    bool uncheck;     // the port's check cleared
    const char* told;
  } cases[] = {
      {"a key column that is neither Port nor Imei", "Serial;TcpPort\n1;7000\n", false, "Port или Imei"},
      {"a value out of its field's range", "Imei;TcpPort\n1;99999999\n", false, ", строка 2: "},
      {"no port chosen", nullptr, true, "порты не выбраны"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Child<QLineEdit>("edtGroupEachFile")->setText(c.csv != nullptr ? U(bench_.Write("each.csv", c.csv)) : QString());
    if (c.uncheck) Child<QListWidget>("lstGroupPorts")->item(0)->setCheckState(Qt::Unchecked);
    Start();
    EXPECT_FALSE(window_->Running());
    EXPECT_NE(Status().find(c.told), std::string::npos) << Status();
    EXPECT_EQ(Child<QTableWidget>("tblGroupPorts")->rowCount(), 0);
    EXPECT_FALSE(modems_[0]->WaitForCommand([](const std::string&) { return true; }, 0));
  }
}

// The switch sends no banner (tolva-cli refuses --banner-wait for it): its
// group write offers no banner wait, every modem's does.
TEST_F(GroupSetupWindowTest, OnlyModelsThatAnnounceThemselvesOfferTheBannerWait) {
  auto* model = Child<QComboBox>("cbGroupModel");
  auto* wait = Child<QSpinBox>("seGroupBannerWait");
  for (int i = 0; i < model->count(); ++i) {
    model->setCurrentIndex(i);
    EXPECT_EQ(wait->isEnabled(), model->currentText() != U("ТОЛВА S52/S54")) << model->currentText().toStdString();
  }
}

// The program closed during the run asks in its own words; "Да" stops the ports
// still waiting and the program closes once the run has ended.
TEST(GroupSetupInTheProgram, ClosingTheProgramDuringTheRunAsksAndClosesOnceItHasEnded) {
  G27Bench bench("tolva-group-main-");
  bench.MakeModems(1);
  TForm1 program;
  std::vector<QString> asked;
  program.askBeforeClose = [&asked](const QString& question) {
    asked.push_back(question);
    return true;
  };
  program.show();
  GroupSetupWindow* group = program.GroupSetup();
  group->findChild<QLineEdit*>("edtGroupPortPath")->setText(U(bench.paths[0]));
  group->findChild<QPushButton*>("btnGroupAddPort")->click();
  group->findChild<QLineEdit*>("edtGroupSettingsFile")->setText(U(bench.Path("site.ini")));
  ASSERT_TRUE(group->Start()) << group->findChild<QLabel*>("lblGroupStatus")->text().toStdString();
  QTableWidget* table = group->findChild<QTableWidget*>("tblGroupPorts");
  ASSERT_TRUE(RunQtUntil([&] { return table->item(0, 4)->text() == U(kWaitingForBanner); }, kRunMs));
  program.close();
  ASSERT_EQ(asked, std::vector<QString>{U("Идёт запись настроек. Прервать запись и закрыть программу?")});
  ASSERT_TRUE(RunQtUntil([&] { return !program.isVisible(); }, kRunMs));
  EXPECT_FALSE(group->Running());
  EXPECT_EQ(table->item(0, 4)->text(), U("Не начато"));
}

}  // namespace
}  // namespace tolva
