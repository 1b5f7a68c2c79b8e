/*
 * Copies entries from an ExchangeTrace into a deque of its own, stamping each port opening with a
 * wall-clock time, and appends every new batch to a read-only view on a timer. Everything shown
 * after a rebuild, copied or saved is built again from that deque through LineOf, so the HEX box
 * changes all of it at once. Saving the log and saving the support bundle share SaveAs, which asks
 * for a path and calls a member pointer to the writer; both writers go through WriteWhole.
 */
#include "gui/exchange_log_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>

#include "core/bundle/support_bundle.h"
#include "core/journal/journal.h"
#include "core/settings/input_file.h"
#include "gui/widget_text.h"

namespace tolva {

using ui::U;

namespace {

// The log's times count from each opening of the port; the opening itself
// carries the time of day, so that a log can be matched with the world.
bool IsOpening(const TraceEntry& entry) {
  // rfind with position 0 is a prefix test: true only when the bytes start with "opened".
  return entry.direction == TraceDirection::Event && entry.bytes.rfind("opened", 0) == 0;
}

// The wall-clock time of an entry made at a point of the steady clock.
QDateTime WallTimeOf(std::chrono::steady_clock::time_point time) {
  // The entry holds only a steady-clock point, so its wall time is now minus its age: an entry
  // 1500 ms old seen at 12:00:01.500 becomes 12:00:00.000.
  const auto ago = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - time);
  return QDateTime::currentDateTime().addMSecs(-ago.count());
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error) {
  QFile file(path);
  // Failing to open, writing fewer bytes than given or failing to flush all return false with the
  // file's error text.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

// A tool window above its owner: a read that raises the main window does not
// bury the log, and showing the log does not take the focus from the window.
ExchangeLogWindow::ExchangeLogWindow(QWidget* parent, ExchangeTrace& trace)
    : QWidget(parent, parent != nullptr ? Qt::Tool : Qt::Window), trace_(trace) {
  setObjectName("ExchangeLogWindow");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(U("Журнал обмена"));
  resize(820, 520);

  // What the columns mean, for whoever reads a log for the first time.
  auto* legend = new QLabel(
      U("Время — мс от открытия порта (у открытия — время суток);   ->  отправлено   <-  принято   --  событие порта"),
      this);
  legend->setObjectName("LegendLabel");

  text_ = new QPlainTextEdit(this);
  text_->setObjectName("LogText");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The view drops its oldest lines at the same count that TakeNewEntries trims the deque to.
  text_->setMaximumBlockCount(static_cast<int>(trace_.Capacity()));

  hexBox_ = new QCheckBox(U("Байты в HEX"), this);
  hexBox_->setObjectName("HexBox");
  followBox_ = new QCheckBox(U("Следить за концом"), this);
  followBox_->setObjectName("FollowBox");
  followBox_->setChecked(true);
  auto* save = new QPushButton(U("Сохранить..."), this);
  save->setObjectName("SaveButton");
  auto* bundle = new QPushButton(U("Сохранить для поддержки…"), this);
  bundle->setObjectName("SupportBundleButton");
  bundle->setToolTip(U("Один файл для службы поддержки: журнал обмена, версия программы, порт и его формат, "
                       "записи журнала настройки этого порта за сутки; пароли и PIN скрыты"));
  auto* copy = new QPushButton(U("Копировать"), this);
  copy->setObjectName("CopyButton");
  auto* clear = new QPushButton(U("Очистить"), this);
  clear->setObjectName("ClearButton");
  auto* journal = new QPushButton(U("Папка журнала настройки"), this);
  journal->setObjectName("JournalFolderButton");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(hexBox_);
  buttons->addWidget(followBox_);
  buttons->addStretch();
  buttons->addWidget(journal);
  buttons->addWidget(save);
  buttons->addWidget(bundle);
  buttons->addWidget(copy);
  buttons->addWidget(clear);
  auto* column = new QVBoxLayout(this);
  column->addWidget(legend);
  column->addWidget(text_);
  column->addLayout(buttons);

  connect(hexBox_, &QCheckBox::toggled, this, [this] { Rebuild(); });
  connect(followBox_, &QCheckBox::toggled, this, [this](bool on) {
    // Turning following back on jumps to the end at once instead of waiting for the next batch.
    if (on) text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
  });
  // Scrolling back to read stops the following; otherwise the next batch
  // would pull the view away from the line being read.
  connect(text_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
    const QScrollBar* bar = text_->verticalScrollBar();
    // actionTriggered comes from the user's own scrolling, not from setValue, so the window's own
    // jumps to the end never uncheck following.
    if (bar->sliderPosition() < bar->maximum()) followBox_->setChecked(false);
  });
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  connect(bundle, &QPushButton::clicked, this, [this] { SaveSupportBundle(); });
  connect(copy, &QPushButton::clicked, this, [this] { Copy(); });
  connect(clear, &QPushButton::clicked, this, [this] { Clear(); });
  connect(journal, &QPushButton::clicked, this, [this] { OpenJournalFolder(); });

  timer_ = new QTimer(this);
  timer_->setInterval(kBatchMs);
  connect(timer_, &QTimer::timeout, this, [this] { TakeNewEntries(); });
  timer_->start();
  // Taken once now, so the window opens with what the trace already holds instead of staying empty
  // until the first tick.
  TakeNewEntries();
}

void ExchangeLogWindow::ShowCentredOn(QWidget* owner) {
  if (owner && !isVisible()) move(owner->geometry().center() - rect().center());
  show();
  raise();
}

void ExchangeLogWindow::TakeNewEntries() {
  const std::vector<TraceEntry> fresh = trace_.Since(lastSequence_);
  if (fresh.empty()) return;
  // Only entries after this sequence are asked for next time, so each entry is taken once.
  lastSequence_ = fresh.back().sequence;
  const bool hex = hexBox_->isChecked();
  QString batch;
  for (const TraceEntry& entry : fresh) {
    // Only an opening gets a valid wall time; the invalid QDateTime of the other entries makes
    // LineOf add nothing.
    entries_.push_back({entry, IsOpening(entry) ? WallTimeOf(entry.time) : QDateTime()});
    // Newlines go only between lines, since appendPlainText starts its own new paragraph.
    if (!batch.isEmpty()) batch += '\n';
    batch += LineOf(entries_.back(), hex);
  }
  while (entries_.size() > trace_.Capacity()) entries_.pop_front();
  // One append a batch: the view lays out once, however many entries came.
  text_->appendPlainText(batch);
  if (followBox_->isChecked()) text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

// An opening's line gets its wall time after two spaces, in square brackets, as day, month, year,
// then time to the millisecond.
QString ExchangeLogWindow::LineOf(const Shown& shown, bool hex) const {
  QString line = QString::fromStdString(TraceLine(shown.entry, hex));
  if (shown.wallTime.isValid()) line += QStringLiteral("  [%1]").arg(shown.wallTime.toString("dd.MM.yyyy HH:mm:ss.zzz"));
  return line;
}

QString ExchangeLogWindow::LogText() const {
  QString text;
  const bool hex = hexBox_->isChecked();
  // Every line, the last too, ends in a newline, so a saved or copied log ends with one.
  for (const Shown& shown : entries_) text += LineOf(shown, hex) + '\n';
  return text;
}

QString ExchangeLogWindow::FileHeader(const QDateTime& saved) {
  return U("Журнал обмена, сохранён ") + saved.toString("dd.MM.yyyy HH:mm:ss") + '\n';
}

void ExchangeLogWindow::Rebuild() {
  QString text = LogText();
  // The trailing newline is dropped so the view shows no empty last line; chop does nothing on
  // empty text.
  text.chop(1);
  // The whole text is replaced, so a HEX toggle reformats the old lines too.
  text_->setPlainText(text);
  if (followBox_->isChecked()) text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

bool ExchangeLogWindow::SaveTo(const QString& path, QString& error) const {
  // The header carries the time of this save, not of the entries.
  return WriteWhole(path, (FileHeader(QDateTime::currentDateTime()) + LogText()).toUtf8(), error);
}

void ExchangeLogWindow::Save() {
  SaveAs(U("Сохранить журнал обмена"), "tolva-exchange.log", U("Текстовые файлы (*.log *.txt)"),
         &ExchangeLogWindow::SaveTo);
}

void ExchangeLogWindow::SaveAs(const QString& title, const QString& name, const QString& filter,
                               bool (ExchangeLogWindow::*saveTo)(const QString&, QString&) const) {
  const QString path = QFileDialog::getSaveFileName(this, title, QDir::homePath() + "/" + name, filter);
  // An empty path means the dialog was cancelled: nothing is written and nothing is said.
  if (path.isEmpty()) return;
  QString error;
  // The member pointer lets both save buttons share the dialog and the error message.
  if (!(this->*saveTo)(path, error)) QMessageBox::warning(this, windowTitle(), U("Не удалось сохранить файл: ") + error);
}

bool ExchangeLogWindow::SaveSupportBundleTo(const QString& path, QString& error) const {
  const QDateTime now = QDateTime::currentDateTime();
  const QByteArray log = (FileHeader(now) + LogText()).toUtf8();
  // The journal is read up to kExchangeLogFileLimit; with no bytes read, an empty journal goes
  // into the bundle.
  const InputFile journal = ReadInputFile(JournalPath(), kExchangeLogFileLimit);
  const std::string bundle =
      SupportBundle(log.toStdString(), {}, journal.bytes.value_or(std::string()), now.toSecsSinceEpoch());
  return WriteWhole(path, QByteArray::fromStdString(bundle), error);
}

void ExchangeLogWindow::SaveSupportBundle() {
  SaveAs(U("Сохранить для поддержки"), "tolva-support.tar", U("Архив tar (*.tar)"),
         &ExchangeLogWindow::SaveSupportBundleTo);
}

// The same text as a saved log, without the header line.
void ExchangeLogWindow::Copy() { QApplication::clipboard()->setText(LogText()); }

void ExchangeLogWindow::Clear() {
  // Later entries still come: only what is shown now goes.
  entries_.clear();
  // lastSequence_ is kept, so the cleared entries are not taken again on the next tick.
  text_->clear();
}

void ExchangeLogWindow::OpenJournalFolder() {
  const QString folder = QString::fromStdString(JournalFolder());
  // The folder is created first, so it can be opened even before any journal was written.
  QDir().mkpath(folder);
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace tolva
