// The controls of TFrameT75 and where they sit.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/settings/presets.h"
#include "devices/t75/fields_t75.h"
#include "devices/t75/ui/frame_t75.h"
#include "gui/field_edit.h"
#include "gui/panel_controls.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace t75;

using ui::Box;
using ui::BoxTitle;
using ui::Caption;
using ui::List;
using ui::Named;
using ui::U;

// pT75 is set before either builder runs, because both parent their widgets to it. The two columns
// are top-aligned side by side.
void TFrameT75::BuildControls() {
  const Frame frame = BuildFrame("TFrameT75", "pT75");
  pT75 = frame.box;
  frame.columns->addWidget(BuildNetworkBox(), 0, Qt::AlignTop);
  frame.columns->addWidget(BuildPortColumn(), 0, Qt::AlignTop);

  BuildFileMenu({"PopupMenu3", "miSaveNetworkSetT75", "miLoadNetworkSetT75", "miPrevNetworkSetT75"},
                PopupMenu3, miSaveNetworkSetT75, miLoadNetworkSetT75, miPrevNetworkSetT75);
}

QWidget* TFrameT75::BuildNetworkBox() {
  pNetworkSetT75 = Box("pNetworkSetT75", pT75);
  QWidget* p = pNetworkSetT75;
  auto* grid = new QGridLayout(p);
  Image3 = BuildMenuPicture("Image3", p);
  Label10 = BoxTitle("Label10", "Настройки сетевого соединения", p);
  // The picture and the title share row 0: the picture sits at the top left of column 0, while the
  // title spans both columns and is centred.
  grid->addWidget(Image3, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(Label10, 0, 0, 1, 2, Qt::AlignHCenter);

  // Form rows start at row 1, below the title. Next() gives the first free row, which takes the
  // stretch so the rows stay at the top.
  ui::FormRows addRow(grid, 1);
  // The items come from kModeNames in order, and the mode handler passes the chosen text, not its
  // index.
  cbModeT75 = List("cbModeT75", {kModeNames[0], kModeNames[1], kModeNames[2], kModeNames[3]}, p);
  addRow(lModeT75 = Caption("lModeT75", "Режим работы", p), cbModeT75);
  cbChannelT75 = List("cbChannelT75", {kBandNames[0], kBandNames[1], kBandNames[2]}, p);
  addRow(lChannelT75 = Caption("lChannelT75", "Диапазон", p), cbChannelT75);
  ePowerT75 = Named(new QSpinBox(p), "ePowerT75");
  // The range caps both typed values and SetPower, which is clamped to it.
  ePowerT75->setRange(kMinPower, kMaxPower);
  ePowerT75->setValue(0);
  addRow(lPowerT75 = Caption("lPowerT75", "Мощность излучения (-16dBm .. 14dBm)", p), ePowerT75);
  // The length and key filter the command line checks too.
  eAccessKeyT75 = ui::FieldEdit("eAccessKeyT75", T75Fields(), "NetKey", p);
  // The key is shown while it is edited only.
  eAccessKeyT75->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  addRow(lAccessKeyT75 = Caption("lAccessKeyT75", "Ключ доступа к сети (макc. 60 симв.)", p), eAccessKeyT75);
  grid->setRowStretch(addRow.Next(), 1);
  // This keeps the value column at least 170 pixels wide.
  grid->setColumnMinimumWidth(1, 170);

  // The network box and its title start disabled.
  pNetworkSetT75->setEnabled(false);
  Label10->setEnabled(false);
  return pNetworkSetT75;
}

QWidget* TFrameT75::BuildPortColumn() {
  auto* column = new QWidget(pT75);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  pSetPortT75 = Box("pSetPortT75", column);
  auto* port = new QVBoxLayout(pSetPortT75);
  Label9 = BoxTitle("Label9", "Настройки интерфейса", pSetPortT75);
  port->addWidget(Label9, 0, Qt::AlignHCenter);
  sDeviceT75 = Named(new QComboBox(pSetPortT75), "sDeviceT75");
  // Index 0 is the prompt item; AppendMeterName adds meter names after it.
  sDeviceT75->addItem(U(kMeterPrompt));
  sDeviceT75->setCurrentIndex(0);
  ui::ItaliciseNewList(sDeviceT75);
  port->addWidget(sDeviceT75);

  pOtherSetPortT75 = Box("pOtherSetPortT75", pSetPortT75);
  auto* grid = new QGridLayout(pOtherSetPortT75);
  QWidget* o = pOtherSetPortT75;
  // Each list goes to column 1 with its caption in column 0, and starts disabled until
  // UnlockPortLists enables it.
  auto addList = [&](int row, QLabel* label, QComboBox* list) {
    grid->addWidget(label, row, 0);
    grid->addWidget(list, row, 1);
    list->setEnabled(false);
    return list;
  };
  // The speed index, not the text, is what advancedSettingsChange passes to ChangePort.
  sSpeedT75 = addList(0, lSpeedT75 = Caption("lSpeedT75", "Скорость передачи", o),
                      List("sSpeedT75", {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                         "115200"},
                           o));
  sBitT75 = addList(1, lBitT75 = Caption("lBitT75", "Биты данных", o), List("sBitT75", {"7", "8"}, o));
  sStopBitT75 = addList(2, lStopBitT75 = Caption("lStopBitT75", "Стоп биты", o), List("sStopBitT75", {"1", "2"}, o));
  sParityT75 =
      addList(3, lParityT75 = Caption("lParityT75", "Чётность", o), List("sParityT75", {"None", "Odd", "Even"}, o));
  port->addWidget(pOtherSetPortT75);
  layout->addWidget(pSetPortT75);
  // The port box starts disabled, like the network box.
  pSetPortT75->setEnabled(false);
  Label9->setEnabled(false);

  BuildIdentity(layout, {"lImeiT75", "eImeiT75", "lVersionT75", "eVersionT75"},
                lImeiT75, eImeiT75, lVersionT75, eVersionT75);

  // Both buttons are placed at the foot of the port column, below the identity fields.
  std::tie(bReadSetT75, bWriteSetT75) = BuildReadWriteButtons("bReadSetT75", "bWriteSetT75", column);
  layout->addWidget(bReadSetT75);
  layout->addWidget(bWriteSetT75);
  layout->addStretch(1);
  return column;
}

}  // namespace tolva
