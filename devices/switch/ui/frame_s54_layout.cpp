// The switch panel's controls: four port boxes in a 2 x 2 grid, the read
// button under port 3 and the write button under port 4.
#include <QGridLayout>
#include <QVBoxLayout>

#include "core/settings/presets.h"
#include "devices/switch/switch_operations.h"
#include "devices/switch/switch_frame.h"
#include "devices/switch/ui/frame_s54.h"
#include "gui/widget_text.h"

namespace tolva {

namespace {

// Every list starts read-only and disabled; EnableControls turns them on later.
QComboBox* MakeList(const QString& name, const QStringList& items, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setEditable(false);
  list->addItems(items);
  list->setEnabled(false);
  return list;
}

// Items follow kSwitchSpeeds in order, so a list index is the switch's speed code. DecodeSpeed and
// EncodePortRecord rely on this.
QStringList SpeedItems() {
  QStringList items;
  for (int speed : s54::kSwitchSpeeds) items << QString::number(speed);
  return items;
}

}  // namespace

TFrameS54::TFrameS54(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameS54");
  ui::SetPanelFont(this);
  // Only a TWriteConfS54Thread matches this predicate, so reads are not treated as writes by
  // WatchWrites.
  WatchWrites(slot_, WriteOnClose::EndsAtOnce, [](const Worker* operation) {
    return dynamic_cast<const s54::TWriteConfS54Thread*>(operation) != nullptr;
  });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pS54_ = new QFrame(this);
  pS54_->setObjectName("pS54");
  pS54_->setFrameShape(QFrame::Box);
  outer->addWidget(pS54_);
  // The stretch keeps the port frame at the top of the panel.
  outer->addStretch(1);

  auto* grid = new QGridLayout(pS54_);
  // Every port is built before placement, because the grid loop reads each caption and
  // parameterBox pointer.
  for (int port = 1; port <= 4; ++port) BuildPort(port);
  for (int port = 1; port <= 4; ++port) {
    // Ports 1 and 2 take rows 0–1 and ports 3 and 4 take rows 2–3. Column (port - 1) % 2 puts port
    // 3 under port 1 and port 4 under port 2.
    const int row = port <= 2 ? 0 : 2;
    const int column = (port - 1) % 2;
    grid->addWidget(ports_[port - 1].caption, row, column);
    // The parent of parameterBox is the raised port box from BuildPort, so the whole box, meter
    // list included, is placed.
    grid->addWidget(ports_[port - 1].parameterBox->parentWidget(), row + 1, column);
  }
  bReadSetS54_ = new QPushButton(QString::fromUtf8("Определить"), pS54_);
  bReadSetS54_->setObjectName("bReadSetS54");
  bReadSetS54_->setEnabled(false);
  bWriteSetS54_ = new QPushButton(QString::fromUtf8("Записать"), pS54_);
  bWriteSetS54_->setObjectName("bWriteSetS54");
  bWriteSetS54_->setEnabled(false);
  // Row 4 sits below ports 3 and 4.
  grid->addWidget(bReadSetS54_, 4, 0);
  grid->addWidget(bWriteSetS54_, 4, 1);
  connect(bReadSetS54_, &QPushButton::clicked, this, [this] { bReadSetS54Click(); });
  connect(bWriteSetS54_, &QPushButton::clicked, this, [this] { bWriteSetS54Click(); });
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
  // Until AppendMeterName adds meters, the list holds only the prompt at index 0, which
  // onSettingsChange treats as unmarked.
  c.device->setCurrentIndex(0);
  boxLayout->addWidget(c.device);

  c.parameterBox = new QFrame(box);
  c.parameterBox->setObjectName("pOtherSetPort" + n + "S54");
  // Starts disabled; onSettingsChange enables it only while the last meter item is chosen.
  c.parameterBox->setEnabled(false);
  boxLayout->addWidget(c.parameterBox);
  auto* params = new QGridLayout(c.parameterBox);
  params->setContentsMargins(0, 0, 0, 0);
  auto addRow = [&](int row, const char* labelName, const char* caption, const char* listName,
                    const QStringList& items) {
    auto* label = new QLabel(QString::fromUtf8(caption), c.parameterBox);
    label->setObjectName(QString::fromUtf8(labelName) + n + "S54");
    auto* list = MakeList(QString::fromUtf8(listName) + n + "S54", items, c.parameterBox);
    // Starts with no selection, matching -1 in SwitchPortSettings.
    list->setCurrentIndex(-1);
    params->addWidget(label, row, 0);
    params->addWidget(list, row, 1);
    connect(list, &QComboBox::activated, this, [this] { onSettingsChange(); });
    return list;
  };
  c.speed = addRow(0, "lSpeed", "Скорость передачи", "sSpeed", SpeedItems());
  // Item order fixes the indices: 7/8 are 0/1, stop bits 1/2 are 0/1, and None/Odd/Even are 0/1/2,
  // the order DecodeParity returns.
  c.dataBits = addRow(1, "lBit", "Биты данных", "sBit", {"7", "8"});
  c.stopBits = addRow(2, "lStopBit", "Стоп биты", "sStopBit", {"1", "2"});
  c.parity = addRow(3, "lParity", "Чётность", "sParity", {"None", "Odd", "Even"});

  // activated: only the user's choices count as changes, not the panel's own fills.
  QComboBox* device = c.device;
  // A meter choice goes through sDeviceChange, which fills the parameter lists from the preset
  // before marks are recomputed.
  connect(device, &QComboBox::activated, this, [this, device] { sDeviceChange(device); });
}

}  // namespace tolva
