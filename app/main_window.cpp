#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "core/link/model_codes.h"
#include "core/settings/presets.h"
#include "core/serial/serial_port.h"
#include "devices/assv030/ui/frame_assv030.h"
#include "devices/d246/ui/frame_d246.h"
#include "devices/g14/ui/frame_g14.h"
#include "devices/g27/ui/frame_g27.h"
#include "devices/g27x/ui/frame_g27x.h"
#include "devices/switch/ui/frame_s54.h"
#include "devices/t75/ui/frame_t75.h"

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

QString U(const char* text) { return QString::fromUtf8(text); }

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

  waitDialog_ = new TfWriteSetWait(this);

  // Start-up: no port, the Enfora 1318 on the G14 panel, the tables filled.
  shell_->SetSelectedModel(Model::Enfora1318);
  shell_->Link().SetPortName("");
  DisablePanels();
  shell_->SetStatusText("");
  FillPresetTable([this](const std::string& name) { AddMeterNameToPanels(name); });
  shell_->SetProfile(LoadDefaultProfile());
  openDirectory_ = saveDirectory_ = QDir::currentPath();

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  Centre();
}

TForm1::~TForm1() {
  // Workers still running end silently before the objects they use go.
  shell_->ShutdownWorkers(10000);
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
  ModelAction(Model::G27X)->setVisible(false);  // reached only by the automatic switch

  // The help menu stands at the right end of the menu bar.
  helpBar_ = new QMenuBar(bar);
  helpBar_->setObjectName("HelpMenuBar");
  miHelp_ = helpBar_->addMenu(U("Справка"));
  miHelp_->setObjectName("miHelpMenu");
  miHelp_->menuAction()->setObjectName("miHelp");
  QAction* speed = miHelp_->addAction(U("Скорости обмена приборов учета"));
  speed->setObjectName("miHelpItemSpeed");
  QAction* guide = miHelp_->addAction(U("Порядок настройки устройств"));
  guide->setObjectName("miHelpItem");
  guide->setVisible(false);
  QAction* cables = miHelp_->addAction(U("Расшивки кабелей"));
  cables->setObjectName("miHelpItemCables");
  cables->setVisible(false);
  bar->setCornerWidget(helpBar_, Qt::TopRightCorner);
}

void TForm1::BuildPanels() {
  auto* column = static_cast<QVBoxLayout*>(central_->layout());
  auto add = [&](DevicePanel* panel) {
    column->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
    panel->hide();
    return panel;
  };
  panelS54_ = add(new TFrameS54(*this, central_));
  panelG14_ = add(new TFrameG14(*this, central_));
  panelG27_ = add(new TFrameG27(*this, central_));
  panelG27X_ = add(new TFrameG27X(*this, central_));
  panelAssv030_ = add(new TFrameAssv030(*this, central_));
  panelT75_ = add(new TFrameT75(*this, central_));
  panelD246_ = add(new TFrameD246(*this, central_));
  ShowPanel(panelG14_);
}

void TForm1::AddMeterNameToPanels(const std::string& name) {
  for (DevicePanel* panel : {panelG27_, panelG27X_, panelAssv030_, panelT75_, panelS54_, panelG14_}) {
    panel->AppendMeterName(name);
  }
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

void TForm1::ShowStatusLine(const std::string& text) { statusPanel0_->setText(QString::fromStdString(text)); }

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

void TForm1::CloseWaitDialog() { waitDialog_->CloseWaitDialog(); }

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
  for (DevicePanel* panel : {panelG27_, panelG27X_, panelAssv030_, panelT75_}) panel->ClearChangeMarks();
  statusPanel0_->clear();
  progressMax_ = 0;
  progressPosition_ = 0;
  ProgressBar_->setTextVisible(false);
  ProgressBar_->setRange(0, 1);  // an empty bar (a zero range would show endless activity)
  ProgressBar_->setValue(0);
  for (DevicePanel* panel : {panelG27_, panelG27X_, panelT75_, panelAssv030_}) panel->StopWorker(true, nullptr);
  setEnabled(true);
}

void TForm1::HidePanels() {
  for (DevicePanel* panel : {panelS54_, panelG14_, panelG27_, panelG27X_, panelAssv030_, panelT75_, panelD246_}) {
    panel->hide();
  }
}

void TForm1::EnablePanels() {
  for (DevicePanel* panel : {panelG27_, panelG27X_, panelG14_, panelAssv030_, panelT75_, panelS54_}) {
    panel->EnableControls();
  }
}

void TForm1::DisablePanels() {
  for (DevicePanel* panel : {panelG27_, panelG27X_, panelG14_, panelAssv030_, panelT75_, panelS54_}) {
    panel->DisableControls();
  }
}

// --- Port menu ------------------------------------------------------------

void TForm1::miComPortClick() {
  QString remembered;
  if (QAction* checked = portGroup_->checkedAction()) remembered = checked->text();
  for (QAction* action : miComPort_->actions()) {
    portGroup_->removeAction(action);
    miComPort_->removeAction(action);
    // Later: the item being handled may be one of these.
    action->setObjectName(QString());
    action->deleteLater();
  }
  std::vector<QString> names;
  for (const std::string& name : listPorts()) names.push_back(QString::fromStdString(name));
  for (const QString& typed : typedPorts_) {
    if (std::find(names.begin(), names.end(), typed) == names.end()) names.push_back(typed);
  }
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
  const QString name = askPortName ? askPortName()
                                   : QInputDialog::getText(this, U("Сом-порт"), U("Имя порта или путь к устройству:"))
                                         .trimmed();
  if (name.isEmpty()) return;
  if (std::find(typedPorts_.begin(), typedPorts_.end(), name) == typedPorts_.end()) typedPorts_.push_back(name);
  miComPortClick();
  for (QAction* action : portGroup_->actions()) {
    if (action->text() == name) action->setChecked(true);
  }
  ChoosePort(name);
}

void TForm1::MenuPortClick(QAction* item) { ChoosePort(item->text()); }

void TForm1::ChoosePort(const QString& name) {
  DisablePanels();
  miComPort_->setTitle(U(kPortPrefix) + name);
  FitMenuBar();
  shell_->Link().SetPortName(name.toStdString());
  // A read that keeps its link open ends first; the choice is then repeated.
  for (DevicePanel* panel : {panelG27X_, panelG27_, panelT75_, panelAssv030_}) {
    if (panel->StopWorker(false, [this, name] { ChoosePort(name); })) return;
  }
  EnablePanels();
}

// --- Device menu ----------------------------------------------------------

void TForm1::ChooseModel(QAction* item) {
  const Model code = static_cast<Model>(item->data().toInt());
  if (code == shell_->SelectedModel()) return;
  struct Target {
    Model code;
    DevicePanel* TForm1::*panel;
  };
  static constexpr Target targets[] = {
      {Model::Enfora1318, &TForm1::panelG14_},     {Model::G14, &TForm1::panelG14_},
      {Model::S54, &TForm1::panelS54_},        {Model::G27, &TForm1::panelG27_},
      {Model::G27X, &TForm1::panelG27X_},      {Model::G27Nano, &TForm1::panelG27_},
      {Model::H48, &TForm1::panelG27_},        {Model::T75, &TForm1::panelT75_},
      {Model::Assv030, &TForm1::panelAssv030_}, {Model::Assv030Firmware, &TForm1::panelG14_},
      {Model::D246, &TForm1::panelD246_},
  };
  DevicePanel* panel = nullptr;
  for (const Target& target : targets) {
    if (target.code == code) panel = this->*(target.panel);
  }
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
  QMetaObject::invokeMethod(this, [this, bannerCode] { AutoSwitchModel(bannerCode); }, Qt::QueuedConnection);
}

void TForm1::AutoSwitchModel(int bannerCode) {
  Model model;
  if (!SwitchTargetOfBanner(bannerCode, model)) return;
  QAction* item = ModelAction(model);
  ChooseModel(item);
  item->setChecked(true);
  visiblePanel_->bReadSetAsyncClick();
}

// --- Closing --------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    // A read that keeps its link open ends first; the close is then repeated.
    for (DevicePanel* panel : {panelG27X_, panelG27_, panelT75_}) {
      if (panel->StopWorker(true, [this] { close(); })) {
        event->ignore();
        return;
      }
    }
  }
  // Any other operation still running is ended silently (its port and window
  // are left alone) and awaited before the window goes.
  closing_ = true;
  waitDialog_->CloseWaitDialog();
  shell_->ShutdownWorkers(10000);
  event->accept();
}

}  // namespace tolva
