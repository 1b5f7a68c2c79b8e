// The controls of TFrameAssv030 and where they sit.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/settings/presets.h"
#include "devices/assv030/fields_assv030.h"
#include "devices/assv030/ui/frame_assv030.h"
#include "gui/panel_controls.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace assv030;

using ui::Box;
using ui::BoxTitle;
using ui::Caption;
using ui::Edit;
using ui::List;
using ui::Named;
using ui::U;

namespace {

// A field's length as the command line checks it.
int Limit(const char* key) { return MaxLengthOf(Assv030Fields(), key); }

}  // namespace

void TFrameAssv030::BuildControls() {
  const Frame frame = BuildFrame("TFrameAssv030", "pAssv30");
  // pAssv30 must be set before the two builders run, because both use it as the parent of what
  // they create.
  pAssv30 = frame.box;
  frame.columns->addWidget(BuildNetworkBox(), 0, Qt::AlignTop);
  frame.columns->addWidget(BuildPortColumn(), 0, Qt::AlignTop);
}

QWidget* TFrameAssv030::BuildNetworkBox() {
  pNetworkSetAssv30 = Box("pNetworkSetAssv30", pAssv30);
  QWidget* p = pNetworkSetAssv30;
  auto* grid = new QGridLayout(p);
  Label5 = BoxTitle("Label5", "Настройки сетевого соединения", p);
  // The title spans both grid columns in row 0, so the form rows start at row 1.
  grid->addWidget(Label5, 0, 0, 1, 2, Qt::AlignHCenter);

  ui::FormRows addRow(grid, 1);
  // Each edit's maximum length comes from the Assv030Fields table, so the editor and the command
  // check share one limit per key.
  addRow(lApnAssv30 = Caption("lApnAssv30", "APN (имя точки доступа)", p), eApnAssv30 = Edit("eApnAssv30", Limit("Apn"), p));
  addRow(lServerAssv30 = Caption("lServerAssv30", "Адрес сервера (Ip-адрес)", p),
         eServerAssv30 = Edit("eServerAssv30", Limit("Server"), p));
  addRow(lLoginAssv30 = Caption("lLoginAssv30", "Логин для доступа к GPRS", p),
         eLoginAssv30 = Edit("eLoginAssv30", Limit("Login"), p));
  addRow(lPasswordAssv30 = Caption("lPasswordAssv30", "Пароль для доступа к GPRS", p),
         ePasswordAssv30 = Edit("ePasswordAssv30", Limit("Password"), p));
  addRow(lKeepaliveAssv30 = Caption("lKeepaliveAssv30", "Время отправки сигнала Keepalive, с", p),
         eKeepaliveAssv30 = Edit("eKeepaliveAssv30", Limit("KeepAlive"), p));
  addRow(lCTimeoutAssv30 = Caption("lCTimeoutAssv30", "Время ожидания подключения, мин", p),
         eCTimeountAssv30 = Edit("eCTimeountAssv30", Limit("CTimeout"), p));

  eAbonentAssv30 = Named(new TMaskEdit1(p), "eAbonentAssv30");
  // In Qt's mask syntax '0' is an optional digit and '_' fills the unset places, so an untouched
  // field reads +7(___)___-__-__.
  eAbonentAssv30->setInputMask(QStringLiteral("+7(000)000-00-00;_"));
  eAbonentAssv30->setMaxLength(Limit("Abonent"));
  addRow(lAbonentAssv30 = Caption("lAbonentAssv30", "Тел. номер диспетчера", p), eAbonentAssv30);
  eAbonentServerAssv30 = Named(new TMaskEdit1(p), "eAbonentServerAssv30");
  // Each octet is three optional digit places separated by fixed dots.
  eAbonentServerAssv30->setInputMask(QStringLiteral("000.000.000.000;_"));
  eAbonentServerAssv30->setMaxLength(Limit("AbonServer"));
  addRow(lAbonentServerAssv30 = Caption("lAbonentServerAssv30", "Ip-адрес сервера диспетчера", p),
         eAbonentServerAssv30);
  addRow(lAbonentTimeAssv30 = Caption("lAbonentTimeAssv30", "Макс. время входящего вызова, (2-30) мин", p),
         eAbonentTimeAssv30 = Edit("eAbonentTimeAssv30", Limit("AbonTime"), p));

  lSimpinAssv30 = Caption("lSimpinAssv30", "Пин код для Sim-карты (4 симв)", p);
  cbOnOffSimpinAssv30 = Named(new QCheckBox(U("Вкл./Выкл."), p), "cbOnOffSimpinAssv30");
  cbOnOffSimpinAssv30->setCursor(Qt::PointingHandCursor);
  eSimpinAssv30 = Edit("eSimpinAssv30", Limit("SimPin"), p);
  // Password echo hides the PIN while it is typed.
  eSimpinAssv30->setEchoMode(QLineEdit::Password);
  auto* pin = new QHBoxLayout;
  pin->addWidget(cbOnOffSimpinAssv30);
  pin->addWidget(eSimpinAssv30);
  grid->addWidget(lSimpinAssv30, addRow.Next(), 0);
  // The PIN row is placed by hand because its second cell holds both the switch and the edit.
  grid->addLayout(pin, addRow.Next(), 1);
  addRow.Skip();
  // Stretching the row after the last one keeps the form packed at the top of the box.
  grid->setRowStretch(addRow.Next(), 1);
  grid->setColumnMinimumWidth(1, 170);

  pNetworkSetAssv30->setEnabled(false);
  return pNetworkSetAssv30;
}

QWidget* TFrameAssv030::BuildPortColumn() {
  auto* column = new QWidget(pAssv30);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  pSetAllPortsAssv30 = Box("pSetAllPortsAssv30", column);
  auto* all = new QVBoxLayout(pSetAllPortsAssv30);
  Label6 = BoxTitle("Label6", "Настройки интерфейса", pSetAllPortsAssv30);
  all->addWidget(Label6, 0, Qt::AlignHCenter);
  pSetPort1Assv30 = Box("pSetPort1Assv30", pSetAllPortsAssv30);
  auto* port = new QVBoxLayout(pSetPort1Assv30);
  sDevice1Assv30 = Named(new QComboBox(pSetPort1Assv30), "sDevice1Assv30");
  // The prompt takes index 0, so AppendMeterName's entries start at 1, and sDevice1Assv30Change
  // subtracts it from count().
  sDevice1Assv30->addItem(U(kMeterPrompt));
  sDevice1Assv30->setCurrentIndex(0);
  ui::ItaliciseNewList(sDevice1Assv30);
  port->addWidget(sDevice1Assv30);

  pOtherSetPort1Assv30 = Box("pOtherSetPort1Assv30", pSetPort1Assv30);
  auto* grid = new QGridLayout(pOtherSetPort1Assv30);
  QWidget* o = pOtherSetPort1Assv30;
  // Every line list starts disabled; LockPortLists and UnlockPortLists switch them through
  // SetLineListsEnabled. The lambda returns the list so that it can be created, placed and stored
  // in one expression.
  auto addList = [&](int row, QLabel* label, QComboBox* list) {
    grid->addWidget(label, row, 0);
    grid->addWidget(list, row, 1);
    list->setEnabled(false);
    return list;
  };
  // The item order is the index ChangePort receives, so 9600 is index 5 and 115200 is index 9.
  sSpeed1Assv30 = addList(0, lSpeed1Assv30 = Caption("lSpeed1Assv30", "Скорость передачи", o),
                          List("sSpeed1Assv30",
                               {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}, o));
  // "8" data bits is index 1 and "2" stop bits is index 1.
  sBit1Assv30 = addList(1, lBit1Assv30 = Caption("lBit1Assv30", "Биты данных", o), List("sBit1Assv30", {"7", "8"}, o));
  sStopBit1Assv30 =
      addList(2, lStopBit1Assv30 = Caption("lStopBit1Assv30", "Стоп биты", o), List("sStopBit1Assv30", {"1", "2"}, o));
  // None, Odd and Even are indexes 0, 1 and 2.
  sParity1Assv30 = addList(3, lParity1Assv30 = Caption("lParity1Assv30", "Чётность", o),
                           List("sParity1Assv30", {"None", "Odd", "Even"}, o));
  port->addWidget(pOtherSetPort1Assv30);
  all->addWidget(pSetPort1Assv30);
  layout->addWidget(pSetAllPortsAssv30);
  // Both the interface box and the network box start disabled.
  pSetAllPortsAssv30->setEnabled(false);

  Label7 = Caption("Label7", "ВНИМАНИЕ! Убедитесь в правильности серийного номера (S/N) уст-ва!", column);
  QFont warning = Label7->font();
  warning.setBold(true);
  warning.setUnderline(true);
  Label7->setFont(warning);
  Label7->setAlignment(Qt::AlignHCenter);
  Label8 = Caption("Label8",
                   "Если считанный S/N отличается от S/N на крышке уст-ва, то нужно \n"
                   "заменить его на правильный, чтобы не было совпадений S/N у разных \n"
                   "уст-в, иначе чтение данных с приборов учета будет невозможно!!!",
                   column);
  Label8->setAlignment(Qt::AlignHCenter);
  layout->addWidget(Label7);
  layout->addWidget(Label8);

  auto* identity = new QGridLayout;
  lImeiAssv30 = Caption("lImeiAssv30", "S/N:", column);
  // The serial number is editable and tracked by eImeiAssv30Change, with its limit taken from the
  // "Imei" key.
  eImeiAssv30 = Edit("eImeiAssv30", Limit("Imei"), column);
  lVersionAssv30 = Caption("lVersionAssv30", "Версия прошивки:", column);
  // The firmware version is read-only and has no handler; ClearPortControls empties it with the
  // port lists.
  eVersionAssv30 = Named(new QLineEdit(column), "eVersionAssv30");
  eVersionAssv30->setReadOnly(true);
  identity->addWidget(lImeiAssv30, 0, 0);
  identity->addWidget(eImeiAssv30, 0, 1);
  identity->addWidget(lVersionAssv30, 1, 0);
  identity->addWidget(eVersionAssv30, 1, 1);
  layout->addLayout(identity);

  // BuildReadWriteButtons returns the pair, and std::tie stores it in the two members that
  // ConnectHandlers later wires.
  std::tie(bReadSetAssv30, bWriteSetAssv30) = BuildReadWriteButtons("bReadSetAssv30", "bWriteSetAssv30", column);
  layout->addWidget(bReadSetAssv30);
  layout->addWidget(bWriteSetAssv30);
  layout->addStretch(1);
  return column;
}

}  // namespace tolva
