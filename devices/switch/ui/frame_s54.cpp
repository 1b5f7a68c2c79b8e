#include "devices/switch/ui/frame_s54.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QVBoxLayout>

#include "app/panel_host.h"
#include "app/port_codes.h"
#include "app/presets.h"
#include "devices/switch/switch_frame.h"
#include "devices/switch/switch_operations.h"

namespace tolva {

namespace {

const QColor kChangedColour(0, 125, 0);

QComboBox* MakeList(const QString& name, const QStringList& items, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setEditable(false);
  list->addItems(items);
  list->setEnabled(false);
  return list;
}

QStringList SpeedItems() {
  QStringList items;
  for (int speed : s54::kSwitchSpeeds) items << QString::number(speed);
  return items;
}

int Selected(const QComboBox* list) { return list->currentIndex(); }

}  // namespace

TFrameS54::TFrameS54(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameS54");
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(13);
  setFont(font);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pS54_ = new QFrame(this);
  pS54_->setObjectName("pS54");
  pS54_->setFrameShape(QFrame::Box);
  outer->addWidget(pS54_);
  outer->addStretch(1);

  auto* grid = new QGridLayout(pS54_);
  for (int port = 1; port <= 4; ++port) BuildPort(port);
  for (int port = 1; port <= 4; ++port) {
    const int row = port <= 2 ? 0 : 2;
    const int column = (port - 1) % 2;
    grid->addWidget(ports_[port - 1].caption, row, column);
    grid->addWidget(ports_[port - 1].parameterBox->parentWidget(), row + 1, column);
  }
  bReadSetS54_ = new QPushButton(QString::fromUtf8("Определить"), pS54_);
  bReadSetS54_->setObjectName("bReadSetS54");
  bReadSetS54_->setEnabled(false);
  bWriteSetS54_ = new QPushButton(QString::fromUtf8("Записать"), pS54_);
  bWriteSetS54_->setObjectName("bWriteSetS54");
  bWriteSetS54_->setEnabled(false);
  grid->addWidget(bReadSetS54_, 4, 0);
  grid->addWidget(bWriteSetS54_, 4, 1);
  connect(bReadSetS54_, &QPushButton::clicked, this, [this] { bReadSetS54Click(); });
  connect(bWriteSetS54_, &QPushButton::clicked, this, [this] { bWriteSetS54Click(); });

  captionPalette_ = ports_[0].caption->palette();
}

void TFrameS54::BuildPort(int port) {
  const QString n = QString::number(port);
  PortControls& c = ports_[port - 1];

  c.caption = new QLabel(QString::fromUtf8("%1-й порт").arg(port), pS54_);
  c.caption->setObjectName("lblCaptionPort" + n);
  QFont italic = c.caption->font();
  italic.setItalic(true);
  c.caption->setFont(italic);

  auto* box = new QFrame(pS54_);
  box->setObjectName("pSetPort" + n + "S54");
  box->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* boxLayout = new QVBoxLayout(box);
  c.device = MakeList("sDevice" + n + "S54", {QString::fromUtf8(kMeterPrompt)}, box);
  c.device->setCurrentIndex(0);
  boxLayout->addWidget(c.device);

  c.parameterBox = new QFrame(box);
  c.parameterBox->setObjectName("pOtherSetPort" + n + "S54");
  c.parameterBox->setEnabled(false);
  boxLayout->addWidget(c.parameterBox);
  auto* params = new QGridLayout(c.parameterBox);
  params->setContentsMargins(0, 0, 0, 0);
  auto addRow = [&](int row, const char* labelName, const char* caption, const char* listName,
                    const QStringList& items) {
    auto* label = new QLabel(QString::fromUtf8(caption), c.parameterBox);
    label->setObjectName(QString::fromUtf8(labelName) + n + "S54");
    auto* list = MakeList(QString::fromUtf8(listName) + n + "S54", items, c.parameterBox);
    list->setCurrentIndex(-1);
    params->addWidget(label, row, 0);
    params->addWidget(list, row, 1);
    connect(list, &QComboBox::activated, this, [this] { onSettingsChange(); });
    return list;
  };
  c.speed = addRow(0, "lSpeed", "Скорость передачи", "sSpeed", SpeedItems());
  c.dataBits = addRow(1, "lBit", "Биты данных", "sBit", {"7", "8"});
  c.stopBits = addRow(2, "lStopBit", "Стоп биты", "sStopBit", {"1", "2"});
  c.parity = addRow(3, "lParity", "Чётность", "sParity", {"None", "Odd", "Even"});

  // activated: only the user's choices count as changes, not the panel's own fills.
  QComboBox* device = c.device;
  connect(device, &QComboBox::activated, this, [this, device] { sDeviceChange(device); });
}

void TFrameS54::AppendMeterName(const std::string& name) {
  for (PortControls& c : ports_) c.device->addItem(QString::fromStdString(name));
}

void TFrameS54::ResetPanel() {
  for (int port = 1; port <= 4; ++port) {
    PortControls& c = ports_[port - 1];
    remembered_[port - 1] = s54::SwitchPortSettings{};
    c.device->setCurrentIndex(0);
    for (QComboBox* list : {c.speed, c.dataBits, c.stopBits, c.parity}) list->setCurrentIndex(-1);
    ShowMark(c, false);
    c.parameterBox->setEnabled(false);
  }
  bWriteSetS54_->setEnabled(false);
}

void TFrameS54::EnableControls() {
  for (PortControls& c : ports_)
    for (QComboBox* list : {c.device, c.speed, c.dataBits, c.stopBits, c.parity}) list->setEnabled(true);
  bReadSetS54_->setEnabled(true);
}

void TFrameS54::DisableControls() {
  for (PortControls& c : ports_)
    for (QComboBox* list : {c.device, c.speed, c.dataBits, c.stopBits, c.parity}) list->setEnabled(false);
  bReadSetS54_->setEnabled(false);
}

bool TFrameS54::StopWorker(bool force, std::function<void()> continuation) {
  // A switch operation is one exchange; it ends by itself within a few seconds.
  return slot_.StopWorker(force, std::move(continuation));
}

void TFrameS54::BeginOperation() {
  pS54_->setEnabled(false);
  host_.LockControls();
}

void TFrameS54::EndOperation() {
  pS54_->setEnabled(true);
  host_.UnlockControls();
}

void TFrameS54::bReadSetS54Click() {
  ResetPanel();
  BeginOperation();
  QCoreApplication::processEvents();
  const int manualDevice = ports_[0].device->count() - 1;
  auto* worker = new s54::TReadConfS54Thread(host_.GetShell(), *this, manualDevice);
  slot_.Attach(worker);
  worker->Start();
}

void TFrameS54::bWriteSetS54Click() {
  BeginOperation();
  QCoreApplication::processEvents();
  auto* worker = new s54::TWriteConfS54Thread(host_.GetShell(), *this, TakeChoices());
  slot_.Attach(worker);
  worker->Start();
}

s54::PortChoices TFrameS54::TakeChoices() const {
  s54::PortChoices choices;
  for (int port = 1; port <= 4; ++port) {
    const PortControls& c = ports_[port - 1];
    choices[port - 1].selected = {Selected(c.speed), Selected(c.dataBits), Selected(c.parity),
                                  Selected(c.stopBits), Selected(c.device)};
    choices[port - 1].changed = c.changed;
  }
  return choices;
}

int TFrameS54::PortOfDeviceList(const QComboBox* list) const {
  for (int port = 1; port <= 4; ++port)
    if (ports_[port - 1].device == list) return port;
  return 0;
}

void TFrameS54::sDeviceChange(QComboBox* sender) {
  EncoderIndexDevice(sender->currentIndex(), sender);
  onSettingsChange();
}

void TFrameS54::EncoderIndexDevice(int index, QComboBox* list) {
  const int port = PortOfDeviceList(list);
  if (port == 0 || index < 0 || index >= kPresetCapacity) return;
  const TStructSetDevice& preset = PresetTable[index];
  PortControls& c = ports_[port - 1];
  c.speed->setCurrentIndex(c.speed->findText(QString::number(IndexToSpeed(preset.speedCode))));
  c.dataBits->setCurrentIndex(preset.dataBitsCode);
  c.stopBits->setCurrentIndex(preset.stopBitsCode);
  c.parity->setCurrentIndex(preset.parityCode);
}

bool TFrameS54::SameAsRemembered(int port) const {
  const PortControls& c = ports_[port - 1];
  const s54::SwitchPortSettings shown{Selected(c.speed), Selected(c.dataBits), Selected(c.parity),
                                      Selected(c.stopBits), Selected(c.device)};
  return shown == remembered_[port - 1];
}

void TFrameS54::ShowMark(PortControls& c, bool changed) {
  c.changed = changed;
  QPalette palette = captionPalette_;
  if (changed) palette.setColor(QPalette::WindowText, kChangedColour);
  c.caption->setPalette(palette);
  QFont font = c.caption->font();
  font.setItalic(true);
  font.setBold(changed);
  c.caption->setFont(font);
}

void TFrameS54::onSettingsChange() {
  bool anyChanged = false;
  for (int port = 1; port <= 4; ++port) {
    PortControls& c = ports_[port - 1];
    const bool changed = c.device->currentIndex() != 0 && !SameAsRemembered(port);
    ShowMark(c, changed);
    anyChanged = anyChanged || changed;
    c.parameterBox->setEnabled(c.device->currentIndex() == c.device->count() - 1);
  }
  bWriteSetS54_->setEnabled(anyChanged);
}

void TFrameS54::ApplyPortSettings() {
  for (int port = 1; port <= 4; ++port) {
    PortControls& c = ports_[port - 1];
    const s54::SwitchPortSettings& s = remembered_[port - 1];
    c.device->setCurrentIndex(s.device);
    c.speed->setCurrentIndex(s.speed);
    c.dataBits->setCurrentIndex(s.dataBits);
    c.stopBits->setCurrentIndex(s.stopBits);
    c.parity->setCurrentIndex(s.parity);
    c.changed = false;
  }
  onSettingsChange();
}

void TFrameS54::SetPortSettings(int port, const s54::SwitchPortSettings& settings) {
  if (port >= 1 && port <= 4) remembered_[port - 1] = settings;
}

s54::SwitchPortSettings TFrameS54::PortSettings(int port) const {
  return port >= 1 && port <= 4 ? remembered_[port - 1] : s54::SwitchPortSettings{};
}

PortControls TFrameS54::GetPortControls(int port) const {
  return port >= 1 && port <= 4 ? ports_[port - 1] : PortControls{};
}

QComboBox* TFrameS54::GetDeviceList(int port) const {
  return port >= 1 && port <= 4 ? ports_[port - 1].device : nullptr;
}

}  // namespace tolva
