#pragma once
// The reboot-wait dialog: asks the user to restart the device and counts down
// the expected wait. Escape ends the wait (the waiting worker is asked to
// terminate); the worker closes it when the banner has arrived or the wait failed.

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include "core/ops/worker_slot.h"
#include "gui/banner_wait_dialog.h"

namespace tolva {

class TfWriteSetWait : public QDialog, public BannerWaitDialog {
  Q_OBJECT
 public:
  explicit TfWriteSetWait(QWidget* parent = nullptr);

  // Set by a panel before showing; back at their defaults after every close.
  int WaitSeconds = kDefaultWaitSeconds;
  QString WaitMessage = QString::fromUtf8(kDefaultWaitMessage);
  bool UserAborted = false;
  WorkerSlot* WorkerRef = nullptr;

  // Shows the dialog modally for the worker held by slot (synchronised worker
  // calls keep running meanwhile). Returns when the dialog has closed.
  void ShowModalFor(WorkerSlot* slot) override;
  // Shows it without blocking.
  void ShowFor(WorkerSlot* slot) override;
  void SetWait(int seconds, const QString& message) override;
  // Run by a worker through Sync: closes the dialog without ending the worker.
  void CloseWaitDialog();

  QLabel* Label1;
  QLabel* Label2;
  QLabel* lblTime;
  QTimer* Timer1;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  void Timer1StartTimer();
  void Timer1Timer();
  void LayOut();

  QDateTime startTime_;
  bool closing_ = false;
};

}  // namespace tolva
