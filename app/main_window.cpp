#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "core/settings/startup_tables.h"
#include "core/serial/serial_port.h"
#include "gui/widget_text.h"

namespace tolva {

const char* const kApplicationTitle = "Программа по настройке устройств ООО «НТЦ «ТОЛВА» v4.0.5";

namespace {

constexpr const char* kPortPrefix = "Сом-порт: ";
constexpr const char* kPortNotChosen = "Сом-порт: не выбран";
constexpr const char* kDevicePrefix = "Устройство: ";
constexpr const char* kTypedPortItem = "Другой порт...";
constexpr int kProgressMaximum = 12;
constexpr int kElapsedPanelWidth = 70;
constexpr int kElapsedTickMs = 100;
constexpr int kMenuItemPadding = 12;

using ui::U;

constexpr const char* kDetailSeparator = " — ";

// The same port whatever way its path is written: "/dev/pts//3", a symbolic
// link such as /dev/serial/by-id/..., or the device's own path.
bool SamePort(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString target = QFileInfo(a).canonicalFilePath();
  return !target.isEmpty() && target == QFileInfo(b).canonicalFilePath();
}

void AddPortOnce(std::vector<QString>& names, const QString& name) {
  if (std::none_of(names.begin(), names.end(), [&](const QString& listed) { return SamePort(listed, name); }))
    names.push_back(name);
}

// A typed name without its blanks; a path without doubled or trailing slashes.
QString PortNameAsTyped(const QString& typed) {
  const QString name = typed.trimmed();
  return name.startsWith(QLatin1Char('/')) ? QDir::cleanPath(name) : name;
}

// The system's long time format without a time-zone part: elapsed time is a duration.
QString LongTimeFormat() {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QLatin1Char('t'));
  return format.trimmed();
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), bridge_(this) {
  setObjectName("Form1");
  shell_ = std::make_unique<Shell>(bridge_, *this);
  listPorts = [] { return ListSystemPorts(); };
  askBeforeClose = [this](const QString& question) {
    return QMessageBox::question(this, U("Внимание"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  portExists = [](const QString& name) {
    std::error_code ignored;
    const QByteArray utf8 = name.toUtf8();
    return std::filesystem::exists(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())), ignored);
  };
  // A window that sizes itself to its panel and cannot be resized.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(U(kApplicationTitle));

  central_ = new QWidget(this);
  central_->setObjectName("centralWidget");
  auto* column = new QVBoxLayout(central_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(central_);

  BuildMenus();
  BuildPanels();

  ProgressBar_ = new QProgressBar(central_);
  ProgressBar_->setObjectName("ProgressBar");
  ProgressBar_->setRange(0, kProgressMaximum);
  ProgressBar_->setValue(0);
  ProgressBar_->setTextVisible(false);
  auto* progressRow = new QHBoxLayout;
  progressRow->setContentsMargins(5, 5, 5, 0);
  progressRow->addWidget(ProgressBar_);
  column->addLayout(progressRow);

  StatusBar1_ = new QStatusBar(this);
  StatusBar1_->setObjectName("StatusBar1");
  StatusBar1_->setSizeGripEnabled(false);
  statusPanel0_ = new QLabel(StatusBar1_);
  statusPanel0_->setObjectName("StatusPanel0");
  statusPanel1_ = new QLabel(StatusBar1_);
  statusPanel1_->setObjectName("StatusPanel1");
  statusPanel1_->setFixedWidth(kElapsedPanelWidth);
  statusPanel1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  StatusBar1_->addWidget(statusPanel0_, 1);
  StatusBar1_->addPermanentWidget(statusPanel1_);
  setStatusBar(StatusBar1_);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  Timer1_->setInterval(kElapsedTickMs);
  connect(Timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // Start-up: no port, the Enfora 1318 on the G14 panel, the tables filled.
  shell_->SetSelectedModel(Model::Enfora1318);
  shell_->Link().SetPortName("");
  DisablePanels();
  shell_->SetStatusText("");
  shell_->SetProfile(LoadStartupTables([this](const std::string& name) { AddMeterNameToPanels(name); }));
  openDirectory_ = saveDirectory_ = QDir::currentPath();

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  Centre();
}

TForm1::~TForm1() {
  // Workers still running end silently before the objects they use go (the
  // panels are freed after this body, the shell with the members).
  closeRequested_ = true;
  shell_->ShutdownWorkers();
}

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  miComPort_ = bar->addMenu(U(kPortNotChosen));
  miComPort_->setObjectName("miComPortMenu");
  miComPort_->menuAction()->setObjectName("miComPort");
  portGroup_ = new QActionGroup(this);
  portGroup_->setExclusive(true);
  connect(miComPort_, &QMenu::aboutToShow, this, [this] { miComPortClick(); });

  miDevice_ = bar->addMenu(U("Устройство: Enfora1318"));
  miDevice_->setObjectName("miDeviceMenu");
  miDevice_->menuAction()->setObjectName("miDevice");
  deviceGroup_ = new QActionGroup(this);
  deviceGroup_->setExclusive(true);
  struct Item {
    const char* name;
    const char* caption;
    Model model;
  };
  const Item items[] = {
      {"miEnfora", "Enfora1318", Model::Enfora1318},
      {"miG14", "ТОЛВА G14", Model::G14},
      {"miS54", "ТОЛВА S52/S54", Model::S54},
      {"miG27", "ТОЛВА G27", Model::G27},
      {"miG27X", "ТОЛВА G27X", Model::G27X},
      {"miG27Nano", "ТОЛВА G27Nano", Model::G27Nano},
      {"miH48", "ТОЛВА H48", Model::H48},
      {"miT75", "ТОЛВА T75", Model::T75},
      {"miAssv30", "Взлет АССВ030 Ядро", Model::Assv030},
      {"miAssv030Firmware", "Взлет АССВ030 Прошивка", Model::Assv030Firmware},
      {"miPultD246", "Пульт D246", Model::D246},
  };
  for (const Item& item : items) {
    QAction* action = miDevice_->addAction(U(item.caption));
    action->setObjectName(item.name);
    action->setCheckable(true);
    action->setData(static_cast<int>(item.model));
    deviceGroup_->addAction(action);
    connect(action, &QAction::triggered, this, [this, action] { ChooseModel(action); });
  }
  ModelAction(Model::Enfora1318)->setChecked(true);
  miDevice_->addSeparator();
  QAction* group = miDevice_->addAction(U("Групповая настройка…"));
  group->setObjectName("miGroupSetup");
  connect(group, &QAction::triggered, this, [this] {
    GroupSetup()->RefreshPorts();
    GroupSetup()->show();
    GroupSetup()->raise();
    GroupSetup()->activateWindow();
  });
  ModelAction(Model::G27X)->setVisible(false);  // reached only by the automatic switch

  // The help menu stands at the right end of the menu bar.
  helpBar_ = new QMenuBar(bar);
  helpBar_->setObjectName("HelpMenuBar");
  miHelp_ = helpBar_->addMenu(U("Справка"));
  miHelp_->setObjectName("miHelpMenu");
  miHelp_->menuAction()->setObjectName("miHelp");
  QAction* speed = miHelp_->addAction(U("Скорости обмена приборов учета"));
  speed->setObjectName("miHelpItemSpeed");
  connect(speed, &QAction::triggered, this, [this] { miHelpItemSpeedClick(); });
  QAction* guide = miHelp_->addAction(U("Порядок настройки устройств"));
  guide->setObjectName("miHelpItem");
  connect(guide, &QAction::triggered, this, [this] { miHelpItemClick(); });
  QAction* cables = miHelp_->addAction(U("Расшивки кабелей"));
  cables->setObjectName("miHelpItemCables");
  connect(cables, &QAction::triggered, this, [this] { miHelpItemCablesClick(); });
  QAction* exchangeLog = miHelp_->addAction(U("Журнал обмена"));
  exchangeLog->setObjectName("miHelpItemExchangeLog");
  connect(exchangeLog, &QAction::triggered, this, [this] { ExchangeLog()->ShowCentredOn(this); });
  bar->setCornerWidget(helpBar_, Qt::TopRightCorner);
}

void TForm1::miHelpItemSpeedClick() {
  HelpSpeed()->FillFromPresets();
  HelpSpeed()->ShowCentredOn(this);
}

void TForm1::miHelpItemClick() { HelpSet()->ShowGuide(); }

void TForm1::miHelpItemCablesClick() { HelpCable()->ShowCentredOn(this); }

// The reference windows are built when first opened: most sessions never open
// them, and their tables, texts and pictures would slow every start.
ui::TfHelpSpeed* TForm1::HelpSpeed() {
  if (!fHelpSpeed_) fHelpSpeed_ = new ui::TfHelpSpeed(this);
  return fHelpSpeed_;
}

ui::TfHelpSet* TForm1::HelpSet() {
  if (!fHelpSet_) fHelpSet_ = new ui::TfHelpSet(this);
  return fHelpSet_;
}

ui::TfHelpCable* TForm1::HelpCable() {
  if (!fHelpCable_) fHelpCable_ = new ui::TfHelpCable(this);
  return fHelpCable_;
}

ExchangeLogWindow* TForm1::ExchangeLog() {
  if (!exchangeLog_) exchangeLog_ = new ExchangeLogWindow(this);
  return exchangeLog_;
}

GroupSetupWindow* TForm1::GroupSetup() {
  if (!groupSetup_) {
    groupSetup_ = new GroupSetupWindow(this);
    QRect place = groupSetup_->geometry();
    place.moveCenter(geometry().center());
    groupSetup_->move(place.topLeft());
  }
  return groupSetup_;
}

void TForm1::BuildPanels() {
  for (const PanelEntry& entry : PanelRegistry()) panels_.push_back({&entry, nullptr});
  ShowPanel(PanelOfModel(Model::Enfora1318));
}

// A panel is built the first time it is needed: most sessions use one or two
// families, and building all seven slowed every start. A panel built late
// takes what the others were given so far.
DevicePanel* TForm1::Built(PanelInWindow& slot) {
  if (slot.panel != nullptr) return slot.panel;
  // The panels stand above the progress bar, in the order they were built.
  const auto built = std::count_if(panels_.begin(), panels_.end(), [](const PanelInWindow& p) { return p.panel; });
  slot.panel = slot.entry->make(*this, central_);
  static_cast<QVBoxLayout*>(central_->layout())
      ->insertWidget(static_cast<int>(built), slot.panel, 0, Qt::AlignLeft | Qt::AlignTop);
  slot.panel->hide();
  if ((slot.entry->roles & kMeterLists) != 0) {
    for (const std::string& name : meterNames_) slot.panel->AppendMeterName(name);
  }
  if ((slot.entry->roles & kPortControls) != 0) {
    if (portControlsEnabled_) {
      slot.panel->EnableControls();
    } else {
      slot.panel->DisableControls();
    }
  }
  return slot.panel;
}

DevicePanel* TForm1::Panel(const char* family) {
  for (PanelInWindow& p : panels_) {
    if (std::string_view(p.entry->family) == family) return Built(p);
  }
  return nullptr;
}

DevicePanel* TForm1::PanelOfModel(Model model) {
  for (PanelInWindow& p : panels_) {
    if (std::find(p.entry->models.begin(), p.entry->models.end(), model) != p.entry->models.end()) return Built(p);
  }
  return nullptr;
}

std::vector<DevicePanel*> TForm1::PanelsWith(PanelRole role) const {
  std::vector<DevicePanel*> found;
  for (const PanelInWindow& p : panels_) {
    if (p.panel != nullptr && (p.entry->roles & role) != 0) found.push_back(p.panel);
  }
  return found;
}

bool TForm1::StopLinkKeepingRead(bool force, const std::function<void()>& continuation) {
  // At most one of them has a worker: the first that does takes the continuation.
  for (DevicePanel* panel : PanelsWith(kKeepsLink)) {
    if (panel->StopWorker(force, continuation)) return true;
  }
  return false;
}

void TForm1::AddMeterNameToPanels(const std::string& name) {
  meterNames_.push_back(name);
  for (DevicePanel* panel : PanelsWith(kMeterLists)) panel->AppendMeterName(name);
}

void TForm1::ShowPanel(DevicePanel* panel) {
  visiblePanel_ = panel;
  panel->show();
}

QAction* TForm1::ModelAction(Model model) const {
  for (QAction* action : deviceGroup_->actions()) {
    if (action->data().toInt() == static_cast<int>(model)) return action;
  }
  return nullptr;
}

// --- Status and progress -------------------------------------------------

// A new status line clears the detail of the last; the detail (if any) follows.
void TForm1::ShowStatusLine(const std::string& text) {
  statusLine_ = QString::fromStdString(text);
  statusDetail_.clear();
  RenderStatus();
}

void TForm1::ShowStatusDetail(const std::string& detail) {
  statusDetail_ = QString::fromStdString(detail);
  RenderStatus();
}

void TForm1::RenderStatus() {
  statusPanel0_->setText(statusDetail_.isEmpty() ? statusLine_ : statusLine_ + U(kDetailSeparator) + statusDetail_);
  statusPanel0_->setToolTip(statusDetail_);
}

void TForm1::ShowProgressBar(int maximum, int position) {
  progressMax_ = maximum;
  if (maximum == 0 && position == 0) {
    // Endless activity.
    progressPosition_ = 0;
    ProgressBar_->setTextVisible(false);
    ProgressBar_->setRange(0, 0);
    return;
  }
  progressPosition_ = std::min(position, maximum);
  ProgressBar_->setTextVisible(true);
  ProgressBar_->setRange(0, maximum);
  ProgressBar_->setValue(progressPosition_);
}

void TForm1::StepProgressBar() {
  if (progressPosition_ < progressMax_) {
    ++progressPosition_;
    ProgressBar_->setValue(progressPosition_);
  }
}

void TForm1::ShowEndlessProgress() { ShowProgressBar(0, 0); }

// Most sessions never wait for a banner: the dialog and its fonts are left out of the start-up.
TfWriteSetWait& TForm1::WaitDialog() {
  if (waitDialog_ == nullptr) waitDialog_ = new TfWriteSetWait(this);
  return *waitDialog_;
}

void TForm1::EndBannerWait() {
  if (waitDialog_ != nullptr) waitDialog_->CloseWaitDialog();
}

void TForm1::SetCursors(Qt::CursorShape shape) {
  for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(StatusBar1_),
                          static_cast<QWidget*>(ProgressBar_)}) {
    widget->setCursor(shape);
  }
}

void TForm1::LockControls() {
  progressPosition_ = 0;
  if (ProgressBar_->maximum() > 0) ProgressBar_->setValue(0);
  miComPort_->menuAction()->setEnabled(false);
  miDevice_->menuAction()->setEnabled(false);
  miHelp_->menuAction()->setEnabled(false);
  SetCursors(Qt::WaitCursor);
  Timer1_->stop();
  Timer1StartTimer();
  Timer1_->start();
}

void TForm1::UnlockControls() {
  miComPort_->menuAction()->setEnabled(true);
  miDevice_->menuAction()->setEnabled(true);
  miHelp_->menuAction()->setEnabled(true);
  SetCursors(Qt::ArrowCursor);
  Timer1_->stop();
}

void TForm1::Timer1StartTimer() {
  OperationStart_ = QDateTime::currentDateTime();
  Timer1Timer();
}

void TForm1::Timer1Timer() {
  const qint64 elapsedSeconds = OperationStart_.secsTo(QDateTime::currentDateTime());
  const QTime elapsed = QTime(0, 0).addSecs(static_cast<int>(elapsedSeconds));
  statusPanel1_->setText(elapsed.toString(LongTimeFormat()) + QLatin1Char(' '));
}

// --- Settings files -------------------------------------------------------

QString TForm1::AskOpenSettingsFile() {
  if (chooseOpenFile) return chooseOpenFile();
  const QString file =
      QFileDialog::getOpenFileName(this, U("Загрузка сетевых настроек"), openDirectory_, QStringLiteral("*.ini"));
  if (!file.isEmpty()) openDirectory_ = QFileInfo(file).absolutePath();
  return file;
}

QString TForm1::AskSaveSettingsFile() {
  if (chooseSaveFile) return chooseSaveFile();
  QFileDialog dialog(this, U("Сохранение сетевых настроек"), saveDirectory_, QStringLiteral("*.ini"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString file = dialog.selectedFiles().first();
  saveDirectory_ = QFileInfo(file).absolutePath();
  return file;
}

// --- Panels ---------------------------------------------------------------

void TForm1::ResetPanels() {
  setEnabled(false);
  for (DevicePanel* panel : PanelsWith(kChangeMarks)) panel->ClearChangeMarks();
  ShowStatusLine("");
  progressMax_ = 0;
  progressPosition_ = 0;
  ProgressBar_->setTextVisible(false);
  ProgressBar_->setRange(0, 1);  // an empty bar (a zero range would show endless activity)
  ProgressBar_->setValue(0);
  for (DevicePanel* panel : PanelsWith(kKeepsLink)) panel->StopWorker(true, nullptr);
  setEnabled(true);
}

void TForm1::HidePanels() {
  for (const PanelInWindow& p : panels_) {
    if (p.panel != nullptr) p.panel->hide();
  }
}

void TForm1::EnablePanels() {
  portControlsEnabled_ = true;
  for (DevicePanel* panel : PanelsWith(kPortControls)) panel->EnableControls();
}

void TForm1::DisablePanels() {
  portControlsEnabled_ = false;
  for (DevicePanel* panel : PanelsWith(kPortControls)) panel->DisableControls();
}

// --- Port menu ------------------------------------------------------------

void TForm1::miComPortClick() { RebuildPortMenu(QString()); }

void TForm1::RebuildPortMenu(const QString& justTyped) {
  QString remembered;
  if (QAction* checked = portGroup_->checkedAction()) remembered = checked->text();
  for (QAction* action : miComPort_->actions()) {
    portGroup_->removeAction(action);
    miComPort_->removeAction(action);
    // Later: the item being handled may be one of these.
    action->setObjectName(QString());
    action->deleteLater();
  }
  // A typed port stays while it exists: a device that has gone (a simulated
  // one's pseudo-terminal, an unplugged adapter) leaves no dead path behind,
  // even the chosen one, which the menu's caption still names.
  std::erase_if(typedPorts_, [&](const QString& name) { return name != justTyped && !portExists(name); });
  std::vector<QString> names;
  for (const std::string& name : listPorts()) AddPortOnce(names, QString::fromStdString(name));
  for (const QString& typed : typedPorts_) AddPortOnce(names, typed);
  int index = 0;
  for (const QString& name : names) {
    QAction* item = miComPort_->addAction(name);
    item->setObjectName(QStringLiteral("ComPort%1").arg(index++));
    item->setCheckable(true);
    portGroup_->addAction(item);
    if (name == remembered) item->setChecked(true);
    connect(item, &QAction::triggered, this, [this, item] { MenuPortClick(item); });
  }
  miComPort_->addSeparator();
  QAction* typed = miComPort_->addAction(U(kTypedPortItem));
  typed->setObjectName("miComPortOther");
  connect(typed, &QAction::triggered, this, [this] { ChooseTypedPort(); });
}

void TForm1::ChooseTypedPort() {
  // The dialog starts from the current port: the next simulated device's path
  // usually differs from it in its number only.
  const QString current = QString::fromStdString(shell_->Link().PortName());
  const QString name = PortNameAsTyped(
      askPortName ? askPortName()
                  : QInputDialog::getText(this, U("Сом-порт"), U("Имя порта или путь к устройству:"),
                                          QLineEdit::Normal, current));
  if (name.isEmpty()) return;
  AddPortOnce(typedPorts_, name);
  RebuildPortMenu(name);
  // A port the menu lists already under another spelling is chosen as listed.
  QString chosen = name;
  for (QAction* action : portGroup_->actions()) {
    if (SamePort(action->text(), name)) {
      action->setChecked(true);
      chosen = action->text();
      break;
    }
  }
  ChoosePort(chosen);
}

void TForm1::MenuPortClick(QAction* item) { ChoosePort(item->text()); }

void TForm1::ChoosePort(const QString& name) {
  if (closeRequested_) return;
  DisablePanels();
  miComPort_->setTitle(U(kPortPrefix) + name);
  FitMenuBar();
  // A read that keeps its link open ends first (its exchange is interrupted);
  // the choice is then repeated. The name is taken only then: the link is
  // still busy with the old port until that read has let go of it.
  const auto repeat = [this, name] { ChoosePort(name); };
  if (StopLinkKeepingRead(false, repeat)) return;
  // Any other operation (the menu is locked while one runs; a caller may not be)
  // is ended the same way.
  if (shell_->HasWorkers()) {
    shell_->TerminateWorkers();
    shell_->WhenWorkersEnded(repeat);
    return;
  }
  shell_->Link().SetPortName(name.toStdString());
  EnablePanels();
}

// --- Device menu ----------------------------------------------------------

void TForm1::ChooseModel(QAction* item) {
  const Model code = static_cast<Model>(item->data().toInt());
  if (code == shell_->SelectedModel()) return;
  DevicePanel* panel = PanelOfModel(code);
  if (panel == nullptr) return;

  ResetPanels();
  miDevice_->setTitle(U(kDevicePrefix) + item->text());
  HidePanels();
  panel->ResetPanel();
  ShowPanel(panel);
  panel->PrepareForModel(code);
  shell_->SetSelectedModel(code);
  item->setChecked(true);
  FitMenuBar();
  Centre();
}

// The menu captions grow with the chosen port and model; the window stays
// wide enough to show them all rather than fold them away.
void TForm1::FitMenuBar() {
  int needed = helpBar_->sizeHint().width() + 8;
  const QFontMetrics metrics(menuBar()->font());
  for (QMenu* menu : {miComPort_, miDevice_}) {
    needed += metrics.horizontalAdvance(menu->title()) + 2 * kMenuItemPadding;
  }
  central_->setMinimumWidth(needed);
  adjustSize();
}

void TForm1::Centre() {
  const QScreen* screen = this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  move(area.x() + (area.width() - frameGeometry().width()) / 2,
       area.y() + (area.height() - frameGeometry().height()) / 2);
}

void TForm1::QueueModelSwitch(int bannerCode) {
  bridge_.Post([this, bannerCode] { AutoSwitchModel(bannerCode); });
}

void TForm1::AutoSwitchModel(int bannerCode) {
  // A close asked for meanwhile wins: no new read starts.
  if (closeRequested_) return;
  Model model;
  if (!SwitchTargetOfBanner(bannerCode, model)) return;
  QAction* item = ModelAction(model);
  ChooseModel(item);
  item->setChecked(true);
  visiblePanel_->StartReadWithoutBannerWait();
}

// --- Closing --------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event) {
  // A group set-up goes on in its own window: asked about first; the program
  // closes once the writes it has begun have ended.
  if (!closeRequested_ && groupSetup_ != nullptr && groupSetup_->Running()) {
    event->ignore();
    if (askBeforeClose(groupSetup_->CloseQuestion("программу"))) groupSetup_->StopThen([this] { close(); });
    return;
  }
  // An operation that closing would leave halfway is ended only if the user says so.
  if (!closeRequested_) {
    for (const PanelInWindow& entry : panels_) {
      if (entry.panel == nullptr) continue;
      const QString question = entry.panel->CloseQuestion();
      if (!question.isEmpty() && !askBeforeClose(question)) {
        event->ignore();
        return;
      }
    }
  }
  // The user-interface thread never waits for a worker here: when one still
  // runs, the close is refused now and repeated once it has ended.
  closeRequested_ = true;
  if (waitDialog_ != nullptr) waitDialog_->CloseWaitDialog();
  // A read that keeps its link open ends first; its panel repeats the close.
  if (StopLinkKeepingRead(true, [this] { close(); })) {
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    event->ignore();
    return;
  }
  // Any other operation is ended silently (neither its port nor the window is
  // touched any more); the window closes once its thread has let go.
  if (shell_->HasWorkers()) {
    shell_->EndWorkersSilently();
    if (!closeWaitsForWorkers_) {
      closeWaitsForWorkers_ = true;
      shell_->WhenWorkersEnded([this] {
        closeWaitsForWorkers_ = false;
        close();
      });
    }
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace tolva
