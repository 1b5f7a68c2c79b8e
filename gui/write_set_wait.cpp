/*
 * Implements the reboot-wait dialog: a message label and an hh:mm:ss countdown, laid out on one
 * row or, when the message exceeds 50 UTF-8 bytes, on two rows. Each showing resets the abort
 * flag, sets the label, redoes the layout and starts a 100 ms timer that recomputes the remaining
 * time from the start timestamp. Escape, a close event and done all lead into FormClose, which
 * runs once per showing: it stops the timer, restores the default wait and message, and terminates
 * a worker that is still running, marking UserAborted.
 */
#include "gui/write_set_wait.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QTime>

namespace tolva {

namespace {
// Counted in UTF-8 bytes, so a Cyrillic letter counts twice: 30 Cyrillic letters make 60 bytes and
// give the two-row form.
constexpr int kLongMessageBytes = 50;
constexpr int kTimerIntervalMs = 100;

QFont LabelFont(bool bold) {
  QFont font;
  font.setPixelSize(15);
  font.setBold(bold);
  return font;
}
}  // namespace

TfWriteSetWait::TfWriteSetWait(QWidget* parent) : QDialog(parent) {
  setObjectName("fWriteSetWait");
  setWindowTitle(QString::fromUtf8("Внимание!"));
  // A fixed frame without a close button: only Escape or the worker close it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setFont(LabelFont(false));
  Label1->setAlignment(Qt::AlignCenter);
  Label2 = new QLabel(QString::fromUtf8("Ожидание перезагрузки:"), this);
  Label2->setObjectName("Label2");
  Label2->setFont(LabelFont(false));
  lblTime = new QLabel(QStringLiteral("00:00:00"), this);
  lblTime->setObjectName("lblTime");
  lblTime->setFont(LabelFont(true));
  lblTime->setMinimumWidth(56);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kTimerIntervalMs);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // The grid becomes this dialog's layout; LayOut retrieves it through layout() and casts it back.
  new QGridLayout(this);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  LayOut();
}

void TfWriteSetWait::LayOut() {
  auto* grid = static_cast<QGridLayout*>(layout());
  // The labels are detached first so that each call places them afresh in the chosen arrangement.
  grid->removeWidget(Label1);
  grid->removeWidget(Label2);
  grid->removeWidget(lblTime);
  const bool longMessage = WaitMessage.toUtf8().size() > kLongMessageBytes;
  if (longMessage) {
    // The countdown goes below a long message, centred on it.
    Label1->setContentsMargins(0, 0, 20, 0);
    grid->addWidget(Label1, 0, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(Label2, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(lblTime, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
  } else {
    Label1->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Label1, 0, 0, Qt::AlignVCenter);
    grid->addWidget(Label2, 0, 1, Qt::AlignVCenter);
    grid->addWidget(lblTime, 0, 2, Qt::AlignVCenter);
  }
  grid->setHorizontalSpacing(8);
  adjustSize();
}

void TfWriteSetWait::ShowModalFor(WorkerSlot* slot) {
  WorkerRef = slot;
  // exec blocks in a local event loop until done closes the dialog.
  exec();
}

void TfWriteSetWait::SetWait(int seconds, const QString& message) {
  WaitSeconds = seconds;
  WaitMessage = message;
}

void TfWriteSetWait::ShowFor(WorkerSlot* slot) {
  WorkerRef = slot;
  show();
}

void TfWriteSetWait::CloseWaitDialog() {
  // A worker-initiated close drops the reference first, so FormClose finds no worker and does not
  // terminate it.
  if (!UserAborted) WorkerRef = nullptr;
  if (isVisible()) done(QDialog::Rejected);
}

void TfWriteSetWait::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  if (parentWidget() != nullptr) {
    const QPoint centre = parentWidget()->window()->geometry().center();
    // Centred on the parent's top-level window, e.g. a parent centre of (500, 400) and a 300 by
    // 100 dialog gives a top-left of (350, 350).
    move(centre - QPoint(width() / 2, height() / 2));
  }
}

void TfWriteSetWait::FormShow() {
  // Re-arms the once-per-showing guard so the next close runs FormClose again.
  closing_ = false;
  UserAborted = false;
  Label1->setText(WaitMessage);
  LayOut();
  Timer1StartTimer();
  Timer1->start();
  // An immediate tick shows the full wait at once instead of 00:00:00 for the first 100 ms.
  Timer1Timer();
}

void TfWriteSetWait::hideEvent(QHideEvent* event) {
  Timer1->stop();
  if (!UserAborted) WorkerRef = nullptr;
  QDialog::hideEvent(event);
}

void TfWriteSetWait::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // close() leads to closeEvent, whose base class rejects and so reaches done; the closing_
    // guard keeps FormClose to one run.
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfWriteSetWait::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}

void TfWriteSetWait::done(int result) {
  // Every way of closing the dialog (Escape included) passes here once.
  FormClose();
  QDialog::done(result);
}

void TfWriteSetWait::FormClose() {
  if (closing_) return;
  closing_ = true;
  Timer1->stop();
  // Defaults are restored so a panel that shows the dialog without calling SetWait gets the
  // standard wait and message.
  WaitSeconds = kDefaultWaitSeconds;
  WaitMessage = QString::fromUtf8(kDefaultWaitMessage);
  if (WorkerRef != nullptr && WorkerRef->Running()) {
    UserAborted = true;
    WorkerRef->Terminate();
  }
  WorkerRef = nullptr;
}

void TfWriteSetWait::Timer1StartTimer() { startTime_ = QDateTime::currentDateTime(); }

void TfWriteSetWait::Timer1Timer() {
  const qint64 elapsedMs = startTime_.msecsTo(QDateTime::currentDateTime());
  // The product is formed in 64 bits, and the remainder is clamped at zero once the wait has
  // passed.
  const qint64 remainingMs = std::max<qint64>(0, qint64(WaitSeconds) * 1000 - elapsedMs);
  // Whole seconds still to go, rounded up so the count reaches 00:00:00 only at the end.
  const int seconds = static_cast<int>((remainingMs + 999) / 1000);
  lblTime->setText(QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss")));
}

}  // namespace tolva
