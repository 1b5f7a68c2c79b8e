/*
 * Starts the console operations and shows their results: each button checks the grid selection,
 * asks before a deletion, and hands a worker to StartOperation, which locks the panel and attaches
 * the worker to the single slot. Config is the shared record; a read clears it first, the workers'
 * steps store it, and FillPanel redraws both grids and the identity fields from it. The abonent
 * editor runs modally against CurrentAbonent, and a failed add or edit comes back through
 * ReopenAbonentDialog. hostLocked_ records whether BeginOperation's lock is held, so the editor
 * and StartOperation neither lock twice nor leave the host locked.
 */
#include "devices/d246/ui/frame_d246.h"

#include <QMessageBox>

#include "core/ops/shell.h"
#include "devices/d246/console_operations.h"
#include "devices/d246/console_parse.h"
#include "devices/d246/write_driver.h"
#include "gui/widget_text.h"

namespace tolva {
namespace {

using ui::Q;
using ui::S;
using ui::U;


// Writes one row as new items, column by column; FillPanel sets the row count before each call.
void SetRow(QTableWidget* grid, int row, const std::vector<std::string>& cells) {
  for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
    grid->setItem(row, column, new QTableWidgetItem(Q(cells[static_cast<size_t>(column)])));
  }
}

// Like a string grid, a filled grid has its first data row current.
void SelectFirstRow(QTableWidget* grid) {
  if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
}

// A cell without an item reads as an empty string, so a partly filled row gives blanks instead of
// a null dereference.
std::string Cell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? S(item->text()) : std::string();
}

// What changes the console: the driver upload, the deletions and the abonent
// editor's add or edit. Closing asks before it cuts one of them short.
bool ChangesTheConsole(const Worker* operation) {
  // Each cast tests for the derived type, so a plain configuration read or log read is not matched
  // even though the upload derives from the read thread.
  return dynamic_cast<const d246::TWriteDriverThread*>(operation) != nullptr ||
         dynamic_cast<const d246::TDeleteDriverD246Thread*>(operation) != nullptr ||
         dynamic_cast<const d246::TDeleteAbonentThread*>(operation) != nullptr ||
         dynamic_cast<const d246::TAddEditAbonentThread*>(operation) != nullptr;
}

}  // namespace

TFrameD246::TFrameD246(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameD246");
  WatchWrites(slot_, WriteOnClose::EndsAtOnce, ChangesTheConsole);
  BuildLayout();
  // The editor keeps a reference to CurrentAbonent; both belong to this panel, so the member lives
  // as long as the editor.
  editor_ = new TFormAbonent(CurrentAbonent, this);
  ShowWarning = [this](const QString& text) { QMessageBox::warning(this, QString(), text, QMessageBox::Ok); };
  AskConfirmation = [this](const QString& text) {
    return QMessageBox::question(this, QString(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  // Runs the dialog's own event loop; only the Accepted result counts as confirmation.
  ShowEditor = [](TFormAbonent& editor) { return editor.exec() == QDialog::Accepted; };
}

void TFrameD246::ResetFrame() { edtFileDriver_->clear(); }

void TFrameD246::BeginOperation() {
  LockForOperation(PanelMain_);
  hostLocked_ = true;
}

void TFrameD246::EndOperation() {
  UnlockAfterOperation(PanelMain_);
  hostLocked_ = false;
}

void TFrameD246::DisableForEditor() {
  PanelMain_->setEnabled(false);
  if (hostLocked_) host_.UnlockControls();  // a failed add or edit reopens the editor
  hostLocked_ = false;
}

void TFrameD246::StartOperation(Worker* worker) {
  // After DisableForEditor has released the host, hostLocked_ is false and the operation takes the
  // lock afresh; an already locked host is not locked twice.
  if (!hostLocked_) BeginOperation();
  slot_.Attach(worker, [this] {
    // The editor reopens once the failed operation has let go of the port.
    if (!reopenPending_) return;
    reopenPending_ = false;
    // Posted to the user-interface thread instead of called here, so the modal editor does not
    // start inside the slot's callback.
    host_.GetShell().Ui().Post([this] { RunAbonentEditor(); });
  });
  worker->Start();
}

void TFrameD246::ClearConsoleData() {
  // A default-constructed record, so FillPanel sets both grids to the counts it holds and
  // ShowSysLog shows its log.
  Config = d246::TConfigD246{};
  FillPanel();
  ShowSysLog();
}

void TFrameD246::btnReadConfigClick() {
  // A failed read must not leave another console's data on screen.
  ClearConsoleData();
  StartOperation(new d246::TReadConfD246Thread(host_.GetShell(), *this));
}

void TFrameD246::btnSysLogClick() {
  StartOperation(new d246::TReadSysLogD246Thread(host_.GetShell(), *this, Config));
}

int TFrameD246::ChosenRow(const QTableWidget* grid, const char* warning) {
  const int row = grid->currentRow();
  if (row < 0) ShowWarning(U(warning));  // only the title row
  return row;
}

void TFrameD246::btnDeleteDriverClick() {
  const int row = ChosenRow(tblDrivers_, "Не выбран драйвер!");
  if (row < 0) return;
  // Stored before the confirmation, so it keeps this name even when the user answers No.
  SelectedDriver = Cell(tblDrivers_, row, 0);
  if (!AskConfirmation(U("Удалить драйвер: ") + Q(SelectedDriver) + U("?"))) return;
  StartOperation(new d246::TDeleteDriverD246Thread(host_.GetShell(), *this, Config, SelectedDriver));
}

void TFrameD246::btnAddAbonentClick() {
  editor_->mode = TFormAbonent::kAdd;
  editor_->SetKeyEditable(true);
  RunAbonentEditor();
}

void TFrameD246::btnEditAbonentClick() {
  const int row = ChosenRow(tblAbonents_, "Не выбран абонент!");
  if (row < 0) return;
  // The six columns in the order FillPanel wrote them: Key, Name, Driver, DevId, Port, Params.
  CurrentAbonent = {Cell(tblAbonents_, row, 0), Cell(tblAbonents_, row, 1), Cell(tblAbonents_, row, 2),
                    Cell(tblAbonents_, row, 3), Cell(tblAbonents_, row, 4), Cell(tblAbonents_, row, 5)};
  editor_->mode = TFormAbonent::kEdit;
  editor_->SetKeyEditable(false);
  RunAbonentEditor();
}

void TFrameD246::btnDelAbonentClick() {
  const int row = ChosenRow(tblAbonents_, "Не выбран абонент!");
  if (row < 0) return;
  SelectedAbonentKey = Cell(tblAbonents_, row, 0);
  const QString question =
      U("Удалить абонента: ") + Q(SelectedAbonentKey) + U(" (") + Q(Cell(tblAbonents_, row, 1)) + U(")?");
  if (!AskConfirmation(question)) return;
  StartOperation(new d246::TDeleteAbonentThread(host_.GetShell(), *this, Config, SelectedAbonentKey));
}

void TFrameD246::btnWriteDriverClick() {
  if (edtNameDriver_->text().isEmpty()) {
    ShowWarning(U("Не введено имя драйвера!"));
    return;
  }
  // Only emptiness is checked here; a path that cannot be read fails later in the worker, before
  // the port is opened.
  if (edtFileDriver_->text().isEmpty()) {
    ShowWarning(U("Не выбран файл драйвера!"));
    return;
  }
  // The upload hands back this record with the console's new driver list.
  StartOperation(new d246::TWriteDriverThread(host_.GetShell(), *this, S(edtNameDriver_->text()),
                                              S(edtFileDriver_->text()), d246::xmodem::Numbering::Console, Config));
}

void TFrameD246::RunAbonentEditor() {
  DisableForEditor();
  // Accepting starts the add or edit with CurrentAbonent; cancelling unlocks the panel again
  // through EndOperation.
  if (ShowEditor(*editor_)) {
    StartOperation(new d246::TAddEditAbonentThread(host_.GetShell(), *this, Config, CurrentAbonent));
  } else {
    EndOperation();
  }
}

void TFrameD246::ReopenAbonentDialog() {
  // Set before the possible wait, so both the immediate and the deferred reopen use this mode.
  editor_->mode = TFormAbonent::kShowUnchanged;
  // While the failed worker still holds the slot, the reopen is left to the callback attached in
  // StartOperation.
  if (slot_.Running()) {
    reopenPending_ = true;
    return;
  }
  RunAbonentEditor();
}

void TFrameD246::FillPanel() {
  eImeiD246_->setText(Q(d246::SerialNumberOf(Config.ModemId)));
  eVersionD246_->setText(Q(Config.Version));
  edtFreeSpace_->setText(Q(Config.FreeSpace));
  tblDrivers_->setRowCount(Config.DriverCount);
  for (int row = 0; row < Config.DriverCount; ++row) {
    const int size = Config.DriverSizes[static_cast<size_t>(row)];
    // A size of -1 shows as an empty cell: sizes {1024, -1} give "1024" and "".
    SetRow(tblDrivers_, row, {Config.Drivers[static_cast<size_t>(row)], size == -1 ? std::string() : std::to_string(size)});
  }
  tblAbonents_->setRowCount(Config.AbonentCount);
  // AbonentCount rows are read from Abonents, so the vector must hold at least that many entries.
  for (int row = 0; row < Config.AbonentCount; ++row) {
    const d246::TAbonent& a = Config.Abonents[static_cast<size_t>(row)];
    SetRow(tblAbonents_, row, {a.Key, a.Name, a.Driver, a.DevId, a.Port, a.Params});
  }
  // A filled grid gets a current row, so edit and delete have a target without a click.
  SelectFirstRow(tblDrivers_);
  SelectFirstRow(tblAbonents_);
}

void TFrameD246::ShowSysLog() { edtSysLog_->setPlainText(Q(Config.SysLog)); }

}  // namespace tolva
