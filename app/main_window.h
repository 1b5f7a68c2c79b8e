#pragma once
// TForm1: the program's one main window. It owns the serial link (through the
// Shell), the seven settings panels, the menus, the status bar and the
// progress bar, and shows only the panel of the chosen model.

#include <QAction>
#include <QActionGroup>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/group_setup_window.h"
#include "app/panel_registry.h"
#include "gui/device_panel.h"
#include "gui/panel_host.h"
#include "core/ops/shell.h"
#include "gui/qt_ui_bridge.h"
#include "gui/exchange_log_window.h"
#include "gui/reference/form_help_cable.h"
#include "gui/reference/form_help_set.h"
#include "gui/reference/form_help_speed.h"
#include "gui/write_set_wait.h"

namespace tolva {

// The application title, also the window caption.
extern const char* const kApplicationTitle;

class TForm1 : public QMainWindow, public PanelHost, public ShellView {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // PanelHost
  Shell& GetShell() override { return *shell_; }
  TfWriteSetWait& WaitDialog() override;
  bool ClosingDown() const override { return closeRequested_; }
  void LockControls() override;
  void UnlockControls() override;
  QString AskOpenSettingsFile() override;
  QString AskSaveSettingsFile() override;
  void ShowEndlessProgress() override;

  // ShellView (user-interface thread)
  void ShowStatusLine(const std::string& text) override;
  // The reason behind the status line: after it, and as the status bar's tooltip.
  void ShowStatusDetail(const std::string& detail) override;
  void ShowProgressBar(int maximum, int position) override;
  void StepProgressBar() override;
  void QueueModelSwitch(int bannerCode) override;
  void EndBannerWait() override;

  void ResetPanels();
  void HidePanels();
  void EnablePanels();
  void DisablePanels();
  void AutoSwitchModel(int bannerCode);

  // Menu handlers.
  void miComPortClick();
  void MenuPortClick(QAction* item);
  void ChoosePort(const QString& name);
  void ChooseTypedPort();
  // The port menu anew; justTyped stays listed even before it is chosen.
  void RebuildPortMenu(const QString& justTyped);
  void ChooseModel(QAction* item);
  // Help menu: the exchange-speed table, the set-up guide, the wiring catalogue.
  void miHelpItemSpeedClick();
  void miHelpItemClick();
  void miHelpItemCablesClick();
  // The reference windows, each created the first time it is asked for.
  ui::TfHelpSpeed* HelpSpeed();
  ui::TfHelpSet* HelpSet();
  ui::TfHelpCable* HelpCable();
  // The exchange log window, created the first time it is asked for.
  ExchangeLogWindow* ExchangeLog();
  // The group set-up window, created the first time it is asked for.
  GroupSetupWindow* GroupSetup();

  // The ports the menu lists; tests replace the system's list.
  std::function<std::vector<std::string>()> listPorts;
  // Whether a typed port name still names something (a path on Linux).
  std::function<bool(const QString&)> portExists;
  // Asks the question of a panel whose operation closing would end halfway;
  // true to close anyway. Tests answer it.
  std::function<bool(const QString&)> askBeforeClose;
  // The settings-file choosers; tests replace the file dialogs.
  std::function<QString()> chooseOpenFile;
  std::function<QString()> chooseSaveFile;
  // Asks for a port name the system does not list; tests replace the input dialog.
  std::function<QString()> askPortName;

  // The panels, each built when first asked for.
  DevicePanel* PanelS54() { return Panel("S54"); }
  DevicePanel* PanelG14() { return Panel("G14"); }
  DevicePanel* PanelG27() { return Panel("G27"); }
  DevicePanel* PanelG27X() { return Panel("G27X"); }
  DevicePanel* PanelAssv030() { return Panel("Assv030"); }
  DevicePanel* PanelT75() { return Panel("T75"); }
  DevicePanel* PanelD246() { return Panel("D246"); }
  Model SelectedModel() const { return shell_->SelectedModel(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct PanelInWindow {
    const PanelEntry* entry;
    DevicePanel* panel;
  };

  void BuildMenus();
  void BuildPanels();
  DevicePanel* Built(PanelInWindow& slot);
  DevicePanel* Panel(const char* family);
  DevicePanel* PanelOfModel(Model model);
  // The panels built so far taking part in role, in creation order.
  std::vector<DevicePanel*> PanelsWith(PanelRole role) const;
  // Asks the panels whose read keeps its link to stop it; true at the first
  // that had one (the continuation then runs when it has ended).
  bool StopLinkKeepingRead(bool force, const std::function<void()>& continuation);
  void RenderStatus();
  void AddMeterNameToPanels(const std::string& name);
  QAction* ModelAction(Model model) const;
  void ShowPanel(DevicePanel* panel);
  void Timer1StartTimer();
  void Timer1Timer();
  void Centre();
  void FitMenuBar();
  void SetCursors(Qt::CursorShape shape);

  QtUiBridge bridge_;
  std::unique_ptr<Shell> shell_;
  TfWriteSetWait* waitDialog_ = nullptr;  // built when first asked for
  // The reference windows, made when first opened and kept for the whole run.
  ui::TfHelpSpeed* fHelpSpeed_ = nullptr;
  ui::TfHelpSet* fHelpSet_ = nullptr;
  ui::TfHelpCable* fHelpCable_ = nullptr;
  ExchangeLogWindow* exchangeLog_ = nullptr;
  GroupSetupWindow* groupSetup_ = nullptr;

  QMenu* miComPort_ = nullptr;
  QMenu* miDevice_ = nullptr;
  QMenu* miHelp_ = nullptr;
  QMenuBar* helpBar_ = nullptr;
  QActionGroup* portGroup_ = nullptr;
  QActionGroup* deviceGroup_ = nullptr;
  std::vector<QString> typedPorts_;

  QWidget* central_ = nullptr;
  QProgressBar* ProgressBar_ = nullptr;
  QStatusBar* StatusBar1_ = nullptr;
  QLabel* statusPanel0_ = nullptr;
  QLabel* statusPanel1_ = nullptr;
  QTimer* Timer1_ = nullptr;
  QDateTime OperationStart_;
  int progressMax_ = 12;
  int progressPosition_ = 0;

  std::vector<PanelInWindow> panels_;  // every family; panel null until built
  DevicePanel* visiblePanel_ = nullptr;
  // What a panel built later must be given: the meter names so far and
  // whether its port controls are on.
  std::vector<std::string> meterNames_;
  bool portControlsEnabled_ = false;

  QString statusLine_;
  QString statusDetail_;
  QString openDirectory_;
  QString saveDirectory_;
  // Closing was asked for: nothing new starts, the close follows the workers' end.
  bool closeRequested_ = false;
  bool closeWaitsForWorkers_ = false;
};

}  // namespace tolva
