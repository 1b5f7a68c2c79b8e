/*
 * Runs one model's settings write on many serial ports at once and shows each port's progress in a
 * table. Start builds a cli::GroupRun from the checked ports, the chosen model, the settings file,
 * the optional per-device CSV and the banner wait. It checks the run, then calls Run on a single
 * std::thread. Observer gets per-port news on the ports' threads and posts a copy of each state
 * through bridge_ to ShowRow on the window's thread. When Run returns, the thread posts Finished,
 * which joins it, frees the run, re-enables the controls and then performs any pending StopThen
 * callback or deferred close.
 */
#include "app/group_setup_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressBar>
#include <QVBoxLayout>
#include <utility>

#include "core/ops/worker.h"
#include "gui/widget_text.h"

namespace tolva {

namespace {

using ui::Q;
using ui::S;
using ui::U;


// The models a group write serves: the caption, the family's command, the model word.
struct GroupModel {
  const char* caption;
  const char* family;
  const char* model;
};
// Entries are added to the model combo box in this order, so the combo's current index selects the
// entry here in Start and EnableBannerWait. Several models share one family command and differ
// only in the model word.
constexpr GroupModel kModels[] = {
    {"ТОЛВА G27", "g27", "g27"},         {"ТОЛВА G27Nano", "g27", "g27nano"}, {"ТОЛВА H48", "g27", "h48"},
    {"ТОЛВА G27X", "g27x", "g27x"},      {"ТОЛВА T75", "t75", "t75"},         {"Взлет АССВ030 Ядро", "assv030", "assv030"},
    {"ТОЛВА S52/S54", "s54", "s54"},
};

// The caption of a model word a device told ("g27" → "ТОЛВА G27"); the word itself when unknown.
QString ModelCaption(const std::string& word) {
  // Linear search by model word: "g27nano" gives "ТОЛВА G27Nano"; an unlisted word such as "x5" is
  // shown as it is.
  for (const GroupModel& model : kModels) {
    if (word == model.model) return U(model.caption);
  }
  return Q(word);
}

// kColumns is the column count (5); it sizes the table and the per-row item loop in Start.
enum Column { kPortColumn, kModelColumn, kSerialColumn, kProgressColumn, kResultColumn, kColumns };

// The port path is kept apart from the item's shown text, so AddPort and CheckedPorts match on the
// path even after RefreshPorts changes the caption.
constexpr int kPathRole = Qt::UserRole;

}  // namespace

// The run's news, from the ports' threads, handed to the window through the bridge.
class GroupSetupWindow::Observer : public cli::GroupObserver {
 public:
  Observer(GroupSetupWindow* window, QtUiBridge& bridge) : window_(window), bridge_(bridge) {}
  void PortChanged(size_t index, const cli::GroupPortState& state, const std::string&) override { Show(index, state); }
  // The error line replaces the state's status, so the Result column of a running row shows it.
  void PortError(size_t index, const cli::GroupPortState& state, const std::string& line) override {
    cli::GroupPortState shown = state;
    shown.status = line;
    Show(index, shown);
  }
  void PortFinished(size_t index, const cli::GroupPortState& state, const std::string&) override { Show(index, state); }

 private:
  // The lambda captures state by value, so ShowRow works on a snapshot taken on the port's thread,
  // not on the run's live state.
  void Show(size_t index, const cli::GroupPortState& state) {
    bridge_.Post([window = window_, index, state] { window->ShowRow(index, state); });
  }
  GroupSetupWindow* window_;
  QtUiBridge& bridge_;
};

GroupSetupWindow::GroupSetupWindow(QWidget* parent) : QWidget(parent, Qt::Window), bridge_(this) {
  setObjectName("GroupSetupWindow");
  setWindowTitle(U("Групповая настройка"));
  // Default hooks that use the system and real dialogs; being public members, they can be replaced
  // after construction.
  listPorts = [] { return ListPortInfo(); };
  askBeforeClose = [this](const QString& question) {
    return QMessageBox::question(this, U("Внимание"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  chooseSettingsFile = [this] {
    return QFileDialog::getOpenFileName(this, U("Файл настроек"), {},
                                        U("Файлы настроек (*.ini *.json);;Все файлы (*)"));
  };
  chooseEachFile = [this] {
    return QFileDialog::getOpenFileName(this, U("Значения устройств"), {}, U("CSV (*.csv);;Все файлы (*)"));
  };

  auto* portsBox = new QGroupBox(U("Порты"), this);
  ports_ = new QListWidget(portsBox);
  ports_->setObjectName("lstGroupPorts");
  portPath_ = new QLineEdit(portsBox);
  portPath_->setObjectName("edtGroupPortPath");
  portPath_->setPlaceholderText(U("Другой порт: путь или имя"));
  auto* addPort = new QPushButton(U("Добавить"), portsBox);
  addPort->setObjectName("btnGroupAddPort");
  auto* refresh = new QPushButton(U("Обновить"), portsBox);
  refresh->setObjectName("btnGroupRefreshPorts");
  auto* typed = new QHBoxLayout;
  typed->addWidget(portPath_, 1);
  typed->addWidget(addPort);
  typed->addWidget(refresh);
  auto* portsLayout = new QVBoxLayout(portsBox);
  portsLayout->addWidget(ports_);
  portsLayout->addLayout(typed);
  // A typed port is added checked; a path already listed only has its text replaced and is checked
  // again.
  connect(addPort, &QPushButton::clicked, this, [this] {
    const QString path = portPath_->text().trimmed();
    if (path.isEmpty()) return;
    AddPort(path, path, true);
    portPath_->clear();
  });
  // Enter in the path field acts as the Add button.
  connect(portPath_, &QLineEdit::returnPressed, addPort, &QPushButton::click);
  connect(refresh, &QPushButton::clicked, this, [this] { RefreshPorts(); });

  model_ = new QComboBox(this);
  model_->setObjectName("cbGroupModel");
  for (const GroupModel& model : kModels) model_->addItem(U(model.caption));
  // A file's path, typed or chosen with "Обзор…".
  const auto fileRow = [this](QLineEdit*& edit, const char* name, const char* button, const char* placeholder,
                              std::function<QString()>& choose) {
    edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setPlaceholderText(U(placeholder));
    auto* browse = new QPushButton(U("Обзор…"), this);
    browse->setObjectName(button);
    // choose is captured by reference to the member std::function, so a chooser assigned after
    // construction is the one Browse calls.
    connect(browse, &QPushButton::clicked, this, [edit, &choose] {
      const QString path = choose();
      if (!path.isEmpty()) edit->setText(path);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    return row;
  };
  QHBoxLayout* settingsRow = fileRow(settingsFile_, "edtGroupSettingsFile", "btnGroupSettingsFile",
                                     "INI-файл модели или JSON, как его выводит чтение", chooseSettingsFile);
  QHBoxLayout* eachRow = fileRow(eachFile_, "edtGroupEachFile", "btnGroupEachFile",
                                 "необязательно: CSV, первый столбец Port или Imei", chooseEachFile);
  auto* form = new QFormLayout;
  form->addRow(U("Модель:"), model_);
  form->addRow(U("Файл настроек:"), settingsRow);
  form->addRow(U("Значения устройств:"), eachRow);
  // On a bench the devices are restarted one after another: the last one may
  // announce itself well after the run began.
  bannerWait_ = new QSpinBox(this);
  bannerWait_->setObjectName("seGroupBannerWait");
  // Whole seconds from 1 up to kBannerWaitMaxSeconds.
  bannerWait_->setRange(1, kBannerWaitMaxSeconds);
  bannerWait_->setValue(kBannerWaitSeconds);
  bannerWait_->setToolTip(U("Сколько каждый порт ждёт, пока его устройство сообщит о включении"));
  auto* waitRow = new QHBoxLayout;  // a number's width, not the form's
  waitRow->addWidget(bannerWait_);
  waitRow->addStretch(1);
  form->addRow(U("Ожидание включения, с:"), waitRow);
  // Each change of model re-decides whether the banner wait applies.
  connect(model_, &QComboBox::currentIndexChanged, this, [this] { EnableBannerWait(); });

  start_ = new QPushButton(U("Начать"), this);
  start_->setObjectName("btnGroupStart");
  stop_ = new QPushButton(U("Остановить"), this);
  stop_->setObjectName("btnGroupStop");
  // Stop is enabled only while a run is going; SetControlsEnabled flips it against the other
  // controls.
  stop_->setEnabled(false);
  connect(start_, &QPushButton::clicked, this, [this] { Start(); });
  connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(start_);
  buttons->addWidget(stop_);

  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName("tblGroupPorts");
  table_->setHorizontalHeaderLabels(
      {U("Порт"), U("Модель"), U("Серийный номер"), U("Ход"), U("Результат")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(kPortColumn, 160);
  table_->setColumnWidth(kModelColumn, 80);
  table_->setColumnWidth(kSerialColumn, 140);
  table_->setColumnWidth(kProgressColumn, 110);

  status_ = new QLabel(this);
  status_->setObjectName("lblGroupStatus");
  status_->setWordWrap(true);
  // Plain text, so lines coming from the run's check are never read as rich text.
  status_->setTextFormat(Qt::PlainText);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(portsBox, 2);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(table_, 3);
  layout->addWidget(status_);
  resize(820, 640);
}

// Stop comes before join, so the join waits only for the writes already begun. The bridge is shut
// down only after the thread has ended.
GroupSetupWindow::~GroupSetupWindow() {
  if (run_ != nullptr) run_->Stop();
  if (thread_.joinable()) thread_.join();
  bridge_.Shutdown();
}

// Duplicates are matched by path. An existing item keeps its check state unless checked is true.
// For example, after a refresh, a port typed earlier takes the system's caption and stays checked.
void GroupSetupWindow::AddPort(const QString& path, const QString& line, bool checked) {
  for (int i = 0; i < ports_->count(); ++i) {
    QListWidgetItem* item = ports_->item(i);
    if (item->data(kPathRole).toString() != path) continue;
    item->setText(line);
    if (checked) item->setCheckState(Qt::Checked);
    return;
  }
  auto* item = new QListWidgetItem(line, ports_);
  item->setData(kPathRole, path);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void GroupSetupWindow::RefreshPorts() {
  // Passes false, so existing checks are kept. Ports that are no longer listed stay in the list,
  // since AddPort only adds or updates.
  for (const PortInfo& port : listPorts()) AddPort(Q(port.path), Q(cli::PortLine(port)), false);
}

std::vector<std::string> GroupSetupWindow::CheckedPorts() const {
  std::vector<std::string> out;
  for (int i = 0; i < ports_->count(); ++i) {
    const QListWidgetItem* item = ports_->item(i);
    if (item->checkState() == Qt::Checked) out.push_back(S(item->data(kPathRole).toString()));
  }
  return out;
}

void GroupSetupWindow::SetControlsEnabled(bool enabled) {
  // The explicit initializer_list gives the mixed widget pointer types one element type.
  for (QWidget* widget : std::initializer_list<QWidget*>{ports_, portPath_, model_, settingsFile_, eachFile_, start_})
    widget->setEnabled(enabled);
  // When enabling, the spin box follows the model rather than the flag.
  if (enabled) EnableBannerWait();
  else bannerWait_->setEnabled(false);
  for (const char* name : {"btnGroupAddPort", "btnGroupRefreshPorts", "btnGroupSettingsFile", "btnGroupEachFile"})
    findChild<QPushButton*>(name)->setEnabled(enabled);
  stop_->setEnabled(!enabled);
}

void GroupSetupWindow::EnableBannerWait() {
  // std::max turns an index of -1 (no current item) into 0, the first model.
  bannerWait_->setEnabled(cli::FamilyWaitsForBanner(kModels[std::max(model_->currentIndex(), 0)].family));
}

bool GroupSetupWindow::Start() {
  // Only one run at a time; a second Start while one runs returns false.
  if (run_ != nullptr) return false;
  const GroupModel& model = kModels[std::max(model_->currentIndex(), 0)];
  auto run = std::make_unique<cli::GroupRun>(cli::GroupWriteRequest(
      model.family, model.model, S(settingsFile_->text().trimmed()), CheckedPorts(), S(eachFile_->text().trimmed()),
      bannerWait_->value()));
  // The input is judged before any port is opened; refused, nothing starts.
  const cli::GroupRun::Checked checked = run->Check();
  // A refused input only fills the status with the check's lines; the table and rows_ keep the
  // previous run's contents.
  if (!checked.ok) {
    QStringList lines;
    for (const std::string& line : checked.lines) lines << Q(line);
    status_->setText(lines.join('\n'));
    return false;
  }
  // Table row i, rows_[i] and the i-th port of run->Ports() correspond; ShowRow takes the index
  // from the observer and the summary as that row number.
  rows_.clear();
  table_->setRowCount(0);
  for (const std::string& port : run->Ports()) {
    cli::GroupPortState state;
    state.port = port;
    state.model = model.model;
    const int row = table_->rowCount();
    table_->insertRow(row);
    // Every cell gets an item, so ShowRow can call setText on table_->item() without a null check.
    for (int column = 0; column < kColumns; ++column) table_->setItem(row, column, new QTableWidgetItem);
    // The bar inside a margin, so that the rows stay apart.
    auto* cell = new QWidget(table_);
    auto* cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(4, 5, 4, 5);
    auto* bar = new QProgressBar(cell);
    // Range 0..1 at value 0 shows an empty bar until the first news arrives.
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setTextVisible(false);
    cellLayout->addWidget(bar);
    table_->setCellWidget(row, kProgressColumn, cell);
    rows_.push_back(state);
    ShowRow(rows_.size() - 1, state);
  }
  status_->setText(U("Идёт групповая настройка: перезапускайте устройства по одному"));
  SetControlsEnabled(false);
  // run_ and observer_ are set before the thread starts, because its lambda reads both members.
  run_ = std::move(run);
  observer_ = std::make_unique<Observer>(this, bridge_);
  // The thread's last act is posting Finished with the moved summary; Finished, on the window's
  // thread, joins it.
  thread_ = std::thread([this] {
    cli::GroupSummary summary = run_->Run(*observer_);
    bridge_.Post([this, summary = std::move(summary)] { Finished(summary); });
  });
  return true;
}

void GroupSetupWindow::Stop() {
  if (run_ == nullptr) return;
  run_->Stop();
  // run_ stays set until Finished, so Running() is still true and the close handling still applies
  // during the stop.
  stop_->setEnabled(false);
  status_->setText(U("Остановка: начатые записи доводятся до конца, остальные порты прерываются"));
}

void GroupSetupWindow::ShowRow(size_t index, const cli::GroupPortState& state) {
  // Indexes beyond the current table are ignored.
  if (index >= rows_.size()) return;
  rows_[index] = state;
  const int row = static_cast<int>(index);
  table_->item(row, kPortColumn)->setText(Q(state.port));
  table_->item(row, kModelColumn)->setText(ModelCaption(state.model));
  table_->item(row, kSerialColumn)->setText(Q(state.serial));
  QWidget* cell = table_->cellWidget(row, kProgressColumn);
  if (auto* bar = cell != nullptr ? cell->findChild<QProgressBar*>() : nullptr) {
    // A port that failed or never started shows no progress: a full bar would read as done.
    bar->setRange(0, std::max(state.maximum, 1));
    switch (state.outcome) {
      case cli::GroupOutcome::Running:
        // The position is clamped to the range: position 7 with maximum 5 shows 5.
        bar->setValue(std::min(state.position, bar->maximum()));
        break;
      case cli::GroupOutcome::Done:
        bar->setValue(bar->maximum());
        break;
      default:
        bar->setValue(0);
    }
  }
  QString result;
  // Running rows use the normal text colour. Done is green, Failed is red and NotStarted uses the
  // placeholder colour.
  QColor colour = palette().color(QPalette::Text);
  switch (state.outcome) {
    case cli::GroupOutcome::Running:
      result = Q(state.status);
      break;
    case cli::GroupOutcome::Done:
      result = Q("Готово: " + state.result);
      colour = QColor(0, 128, 0);
      break;
    case cli::GroupOutcome::Failed:
      result = Q("Ошибка: " + state.result);
      colour = QColor(192, 0, 0);
      break;
    case cli::GroupOutcome::NotStarted:
      result = U("Не начато");
      colour = palette().color(QPalette::PlaceholderText);
      break;
  }
  QTableWidgetItem* item = table_->item(row, kResultColumn);
  item->setText(result);
  item->setToolTip(result);
  item->setForeground(colour);
}

void GroupSetupWindow::Finished(const cli::GroupSummary& summary) {
  // The thread posted this call as its final step, so the join waits only for its lambda to
  // return.
  if (thread_.joinable()) thread_.join();
  // With run_ cleared, Running() is false and closeEvent accepts the close() issued below.
  run_.reset();
  observer_.reset();
  // The summary's rows overwrite the last shown states, so the table ends on the final outcomes.
  for (size_t i = 0; i < summary.rows.size(); ++i) ShowRow(i, summary.rows[i]);
  QString text = Q("Итог: готово " + std::to_string(summary.done) + ", с ошибкой " + std::to_string(summary.failed) +
                   ", не начато " + std::to_string(summary.notStarted));
  for (const std::string& line : summary.untaken) text += '\n' + Q(line);
  status_->setText(text);
  SetControlsEnabled(true);
  // std::exchange empties afterRun_ before the call, so the callback runs once even if it calls
  // StopThen or close.
  if (afterRun_) std::exchange(afterRun_, {})();
  if (closeWhenDone_) {
    // The flag is cleared before close(), and run_ is already null, so this close is accepted
    // rather than deferred again.
    closeWhenDone_ = false;
    close();
  }
}

QString GroupSetupWindow::CloseQuestion(const char* closes) const {
  if (run_ == nullptr) return {};
  for (const cli::GroupPortState& row : rows_) {
    // If any port is in mid-write, the question offers to close after it ends; otherwise closing
    // is asked as interrupting the run.
    if (row.writing && row.outcome == cli::GroupOutcome::Running)
      return U("Идёт запись настроек. Закрыть ") + U(closes) + U(" после окончания записи?");
  }
  return U("Идёт запись настроек. Прервать запись и закрыть ") + U(closes) + '?';
}

void GroupSetupWindow::StopThen(std::function<void()> then) {
  // A second StopThen before the run ends replaces the first callback; only the last one is
  // called.
  afterRun_ = std::move(then);
  Stop();
}

void GroupSetupWindow::closeEvent(QCloseEvent* event) {
  if (run_ == nullptr) {
    event->accept();
    return;
  }
  // The writes begun run to their end; the window closes after them.
  event->ignore();
  // A close repeated while a deferred close is pending is ignored without asking again.
  if (closeWhenDone_) return;
  // If the user declines, the window stays open and the run goes on.
  if (!askBeforeClose(CloseQuestion())) return;
  closeWhenDone_ = true;
  Stop();
}

}  // namespace tolva
