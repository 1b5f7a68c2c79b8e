#pragma once
// "Групповая настройка": one family's write on many ports at once, each port
// with its own device, the values of a settings file and, optionally, each
// device's own values from a CSV keyed by port or IMEI. It runs the same
// group run as tolva-cli's many-port write (cli/group_run.h); the ports'
// threads reach the widgets only through the bridge.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "cli/group_run.h"
#include "core/serial/port_info.h"
#include "gui/qt_ui_bridge.h"

namespace tolva {

class GroupSetupWindow : public QWidget {
  Q_OBJECT
 public:
  explicit GroupSetupWindow(QWidget* parent = nullptr);
  // A run still going is stopped; the writes it has begun end first.
  ~GroupSetupWindow() override;

  // The ports the system lists; tests give their own.
  std::function<std::vector<PortInfo>()> listPorts;
  // The close question while a run goes; true to close. Tests answer it.
  std::function<bool(const QString&)> askBeforeClose;
  // The file choosers; tests replace the dialogs.
  std::function<QString()> chooseSettingsFile;
  std::function<QString()> chooseEachFile;

  // Lists the ports again, keeping the checks and the typed ports.
  void RefreshPorts();
  bool Running() const { return run_ != nullptr; }
  // Starts the run (as the Start button); false when the input is refused or nothing is chosen.
  bool Start();
  // As the Stop button.
  void Stop();
  // The question closing would ask now, closes naming what closes ("окно",
  // "программу"); empty when nothing runs.
  QString CloseQuestion(const char* closes = "окно") const;
  // Stops the run (as Stop) and calls then once it has ended: the writes begun end first.
  void StopThen(std::function<void()> then);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class Observer;

  void AddPort(const QString& path, const QString& line, bool checked);
  std::vector<std::string> CheckedPorts() const;
  void ShowRow(size_t index, const cli::GroupPortState& state);
  void Finished(const cli::GroupSummary& summary);
  void SetControlsEnabled(bool enabled);
  // The banner wait applies to models that announce themselves.
  void EnableBannerWait();

  QListWidget* ports_;
  QLineEdit* portPath_;
  QComboBox* model_;
  QLineEdit* settingsFile_;
  QLineEdit* eachFile_;
  QSpinBox* bannerWait_;
  QPushButton* start_;
  QPushButton* stop_;
  QTableWidget* table_;
  QLabel* status_;

  QtUiBridge bridge_;
  std::unique_ptr<cli::GroupRun> run_;
  std::unique_ptr<Observer> observer_;
  std::thread thread_;
  std::vector<cli::GroupPortState> rows_;  // as last shown
  bool closeWhenDone_ = false;
  std::function<void()> afterRun_;
};

}  // namespace tolva
