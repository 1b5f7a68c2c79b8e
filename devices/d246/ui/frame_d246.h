#pragma once
// TFrameD246: the D246 console panel. Shows the console's identity, drivers,
// abonents and system log, and starts the console operations; it owns the
// configuration record and the abonent editor.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "gui/device_panel.h"
#include "devices/d246/config_d246.h"
#include "devices/d246/console_panel_steps.h"
#include "devices/d246/ui/form_abonent.h"
#include "core/ops/worker_slot.h"

namespace tolva {

class TFrameD246 : public DevicePanel, public d246::ConsolePanelSteps {
  Q_OBJECT
 public:
  TFrameD246(PanelHost& host, QWidget* parent);

  void ResetPanel() override { ResetFrame(); }
  bool HasWorker() const override { return slot_.Running(); }

  void btnReadConfigClick();
  void btnSysLogClick();
  void btnDeleteDriverClick();
  void btnAddAbonentClick();
  void btnEditAbonentClick();
  void btnDelAbonentClick();
  void btnWriteDriverClick();
  void ResetFrame();

  void BeginOperation();
  // Steps of the operations, run on the user-interface thread.
  void StoreConfig(const d246::TConfigD246& config) override { Config = config; }
  void FillPanel() override;
  void ShowSysLog() override;
  void EndOperation() override;
  void ReopenAbonentDialog() override;

  TFormAbonent& AbonentEditor() { return *editor_; }

  d246::TConfigD246 Config;
  d246::TAbonent CurrentAbonent;
  std::string SelectedDriver;
  std::string SelectedAbonentKey;

  // Message boxes (tests replace them): a warning with OK, a Yes/No confirmation.
  std::function<void(const QString&)> ShowWarning;
  std::function<bool(const QString&)> AskConfirmation;
  // Shows the editor modally; true when it closed with its action button.
  std::function<bool(TFormAbonent&)> ShowEditor;

 private:
  void BuildLayout();
  void StartOperation(Worker* worker);
  // The editor is modal: only the panel is disabled while it is open, so the
  // window's elapsed time and wait cursor belong to operations alone.
  void DisableForEditor();
  // Empties the console's data on screen (a read starts from nothing).
  void ClearConsoleData();
  // Shows the editor and starts the add/edit operation on Yes.
  void RunAbonentEditor();
  void BrowseDriverFile();
  // The grid's current data row, or -1 after the warning when there is none.
  int ChosenRow(const QTableWidget* grid, const char* warning);

  WorkerSlot slot_;
  bool reopenPending_ = false;
  bool hostLocked_ = false;
  TFormAbonent* editor_ = nullptr;
  QFrame* PanelMain_ = nullptr;
  QTableWidget* tblDrivers_ = nullptr;
  QTableWidget* tblAbonents_ = nullptr;
  QPlainTextEdit* edtSysLog_ = nullptr;
  QLineEdit* eImeiD246_ = nullptr;
  QLineEdit* eVersionD246_ = nullptr;
  QLineEdit* edtFreeSpace_ = nullptr;
  QLineEdit* edtNameDriver_ = nullptr;
  QLineEdit* edtFileDriver_ = nullptr;
};

}  // namespace tolva
