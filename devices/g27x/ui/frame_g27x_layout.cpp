// The controls of TFrameG27X and where they sit: the device-wide settings
// and the meter ports on the left, one column per SIM card beside them.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/settings/presets.h"
#include "devices/g27x/fields_g27x.h"
#include "devices/g27x/ui/frame_g27x.h"
#include "gui/field_edit.h"
#include "gui/panel_controls.h"
#include "gui/port_lists.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace g27x;

namespace {

using ui::Box;
using ui::BoxTitle;
using ui::Caption;
using ui::Edit;
using ui::List;
using ui::Named;
using ui::U;

namespace {

// A text field with the length and key filter the command line checks too.
QLineEdit* Field(const std::string& name, const std::string& key, QWidget* parent) {
  // The key selects this field's limits from the G27XFields table.
  return ui::FieldEdit(name, G27XFields(), key.c_str(), parent);
}

}  // namespace

// The range is 1 to 65535 and the start value is 1, so a spin never shows 0 before a read.
QSpinBox* Spin(const char* name, QWidget* parent) {
  auto* spin = Named(new QSpinBox(parent), name);
  spin->setRange(1, 65535);
  spin->setValue(1);
  return spin;
}

// This hint is shared by the four TCP address edits of each SIM.
constexpr const char* kTcpHint =
    "IP-адрес TCP-сервера или DNS-имя для режима «Клиент» (строка [RS232 или RS485]@Хост:Порт, макс. 128 символов)";

}  // namespace

// The network box and the port column are stacked on the left, with a stretch below them. Both SIM
// boxes sit beside them, aligned to the top. ConnectHandlers can only run after this, because it
// reads the control pointers set here.
void TFrameG27X::BuildControls() {
  const Frame frame = BuildFrame("TFrameG27X", "pMain");
  pMain = frame.box;
  QHBoxLayout* columns = frame.columns;
  auto* left = new QVBoxLayout;
  left->addWidget(BuildNetworkBox());
  left->addWidget(BuildPortColumn());
  left->addStretch(1);
  columns->addLayout(left);
  columns->addWidget(BuildSimBox(sim1, 1), 0, Qt::AlignTop);
  columns->addWidget(BuildSimBox(sim2, 2), 0, Qt::AlignTop);

  // Object names of the popup menu and its three actions, in that order.
  BuildFileMenu({"PopupMenu1", "miSaveNetworkSet", "miLoadNetworkSet", "miPrevNetworkSet"},
                PopupMenu1, miSaveNetworkSet, miLoadNetworkSet, miPrevNetworkSet);
}

// The picture and the title share row 0: the picture at the top left of column 0, the title
// centred across three columns over it.
QWidget* TFrameG27X::BuildNetworkBox() {
  pNetworkSet = Box("pNetworkSet", pMain);
  auto* grid = new QGridLayout(pNetworkSet);
  QWidget* p = pNetworkSet;
  Image1 = BuildMenuPicture("Image1", p);
  lPanelMain = BoxTitle("lPanelMain", "Основные настройки", p);
  grid->addWidget(Image1, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(lPanelMain, 0, 0, 1, 3, Qt::AlignHCenter);

  ui::FormRows addRow(grid, 2);
  // The position of each item is the index that sDevModeChange passes on and that
  // LoadNetworkValues sets.
  sDevMode = List("sDevMode", {"ТОЛВА-Net", "Клиент", "Сервер", "Модем"}, p);
  addRow(lDevMode = Caption("lDevMode", "Режим работы", p), sDevMode);
  flSmsPin = Named(new QCheckBox(U("Вкл./Выкл."), p), "flSmsPin");
  eSmsPin = Field("eSmsPin", "SmsPin", p);
  // The SMS PIN row holds its switch and its edit side by side after the caption.
  addRow(lSmsPin = Caption("lSmsPin", "Пин код для Sms-команд (4 симв)", p), flSmsPin, eSmsPin);
  addRow(lKeepAlive = Caption("lKeepAlive", "Поддержка соединения, сек.", p),
         eKeepAlive = Field("eKeepAlive", "KeepAlive", p));
  eKeepAlive->setToolTip(U("Период отправки специальных данных для поддержания TCP-соединения, секунды (целое число "
                           "10 - 600). По умолчанию: 30."));
  addRow(lCtimeout = Caption("lCtimeout", "Время до перезагрузки, мин.", p),
         eCtimeout = Field("eCtimeout", "CTimeout", p));
  eCtimeout->setToolTip(U("Время ожидания соединения перед перезагрузкой модема, минуты (целое число 1 - 4320). "
                          "По умолчанию: 15."));
  sTzdata = Named(new QComboBox(p), "sTzdata");
  // The rows follow TimeZones() order, which sTzdataChange and NetworkValues rely on when they map
  // a row back to a zone.
  for (const TimeZone& zone : TimeZones()) sTzdata->addItem(QString::fromStdString(TimeZoneItem(zone)));
  // No row is picked until a read or a file sets one; until then the zone counts as empty.
  sTzdata->setCurrentIndex(-1);
  addRow(lTzdata = Caption("lTzdata", "Часовой пояс", p), sTzdata);
  addRow(lTcpPort1 = Caption("lTcpPort1", "TCP порт RS232", p), eTcpPort1 = Spin("eTcpPort1", p));
  addRow(lTcpPort2 = Caption("lTcpPort2", "TCP порт RS485", p), eTcpPort2 = Spin("eTcpPort2", p));
  ui::HideAsPins(this, {eSmsPin});
  return pNetworkSet;
}

// Names are built from "Sim" + n: for n = 2 you get "pSim2", "lSim2Apn", "eSim2Apn" and the field
// key "Sim2Apn". SimOfControl relies on only SIM 1's names containing "sim1".
QFrame* TFrameG27X::BuildSimBox(G27XSimControls& sim, int n) {
  const std::string s = "Sim" + std::to_string(n);
  sim.box = Box("p" + s, pMain);
  auto* grid = new QGridLayout(sim.box);
  sim.title = BoxTitle(n == 1 ? "lPanelSim1" : "lPanelSim2", n == 1 ? "Основная SIM" : "Дополнительная SIM", sim.box);
  grid->addWidget(sim.title, 0, 0, 1, 2, Qt::AlignHCenter);
  struct Row {
    SimItem item;
    const char* stem;
    const char* caption;
  };
  const Row rows[] = {{kSimApn, "Apn", "APN (имя точки доступа)"},
                      {kSimLogin, "Login", "Логин для доступа к GPRS"},
                      {kSimPassword, "Password", "Пароль для доступа к GPRS"},
                      {kSimTnet, "Tnet", "Адрес сервера TNET"},
                      {kSimSntp, "Sntp", "Адрес сервера SNTP"},
                      {kSimTcp1, "Tcp1", "Адрес сервера TCP1"},
                      {kSimTcp2, "Tcp2", "Адрес сервера TCP2"},
                      {kSimTcp3, "Tcp3", "Адрес сервера TCP3"},
                      {kSimTcp4, "Tcp4", "Адрес сервера TCP4"}};
  // Each item takes two grid rows, caption then edit. The nine items fill rows 1 to 18, so the PIN
  // caption lands on row 19, its switch and edit on row 20, and the stretch on row 21.
  int row = 1;
  for (const Row& r : rows) {
    QLabel* label = Caption("l" + s + r.stem, r.caption, sim.box);
    QLineEdit* edit = Field("e" + s + r.stem, s + r.stem, sim.box);
    edit->setMinimumWidth(170);
    // Relies on kSimTcp1 to kSimTcp4 being consecutive values of SimItem.
    if (r.item >= kSimTcp1 && r.item <= kSimTcp4) edit->setToolTip(U(kTcpHint));
    sim.labels[r.item] = label;
    sim.edits[r.item] = edit;
    grid->addWidget(label, row, 0, 1, 2);
    grid->addWidget(edit, row + 1, 0, 1, 2);
    row += 2;
  }
  // Not shown in clear unless being edited.
  sim.edits[kSimPassword]->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  // The PIN is built outside the table because its row holds a switch beside the edit.
  sim.labels[kSimPin] = Caption("l" + s + "Pin", "Пин код для Sim-карты (4 симв)", sim.box);
  sim.pinSwitch = Named(new QCheckBox(U("Вкл./Выкл."), sim.box), ("fl" + s + "Pin").c_str());
  sim.edits[kSimPin] = Field("e" + s + "Pin", s + "Pin", sim.box);
  ui::HideAsPins(sim.box, {sim.edits[kSimPin]});
  grid->addWidget(sim.labels[kSimPin], row, 0, 1, 2);
  grid->addWidget(sim.pinSwitch, row + 1, 0);
  grid->addWidget(sim.edits[kSimPin], row + 1, 1);
  // The stretch row below the PIN keeps the fields packed at the top of the box.
  grid->setRowStretch(row + 2, 1);
  return sim.box;
}

// Stacks three parts: the box with both ports' controls, the serial number and version fields, and
// the read and write buttons.
QWidget* TFrameG27X::BuildPortColumn() {
  auto* column = new QWidget(pMain);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  pSetAllPorts = Box("pSetAllPorts", column);
  auto* ports = new QVBoxLayout(pSetAllPorts);
  lPanelPorts = BoxTitle("lPanelPorts", "Настройки интерфейса", pSetAllPorts);
  ports->addWidget(lPanelPorts, 0, Qt::AlignHCenter);
  auto* pair = new QHBoxLayout;
  pair->addWidget(ui::BuildPortControls(port1, 1, "", pSetAllPorts));
  pair->addWidget(ui::BuildPortControls(port2, 2, "", pSetAllPorts));
  ports->addLayout(pair);
  layout->addWidget(pSetAllPorts);

  BuildIdentity(layout, {"lSerialNum", "eSerialNum", "lVersion", "eVersion"},
                lSerialNum, eSerialNum, lVersion, eVersion);

  auto* buttons = new QHBoxLayout;
  // The two buttons sit side by side under the identity fields.
  std::tie(bReadSet, bWriteSet) = BuildReadWriteButtons("bReadSet", "bWriteSet", column);
  buttons->addWidget(bReadSet);
  buttons->addWidget(bWriteSet);
  layout->addLayout(buttons);
  return column;
}

}  // namespace tolva
