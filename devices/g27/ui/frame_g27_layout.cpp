// The controls of TFrameG27 and where they sit.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/settings/presets.h"
#include "devices/g27/fields_g27.h"
#include "devices/g27/ui/frame_g27.h"
#include "gui/field_edit.h"
#include "gui/panel_controls.h"
#include "gui/widget_text.h"

namespace tolva {

using ui::Box;
using ui::BoxTitle;
using ui::Caption;
using ui::Edit;
using ui::List;
using ui::MenuPicture;
using ui::Named;
using ui::U;

namespace {

// A text field with the length and key filter the command line checks too.
QLineEdit* Field(const char* name, const char* key, QWidget* parent) {
  return ui::FieldEdit(name, g27::G27Fields(), key, parent);
}

}  // namespace

void TFrameG27::BuildControls() {
  setObjectName("TFrameG27");
  ui::SetPanelFont(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pG27 = Named(new QGroupBox(this), "pG27");
  outer->addWidget(pG27);
  auto* columns = new QHBoxLayout(pG27);
  columns->addWidget(BuildNetworkBox(), 0, Qt::AlignTop);
  columns->addWidget(BuildPortBox(), 0, Qt::AlignTop);

  PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
  miSaveNetworkSetG27 = PopupMenu1->addAction(U("Сохранить настройки в файл"));
  miSaveNetworkSetG27->setObjectName("miSaveNetworkSetG27");
  miLoadNetworkSetG27 = PopupMenu1->addAction(U("Загрузить настройки из файла"));
  miLoadNetworkSetG27->setObjectName("miLoadNetworkSetG27");
  miPrevNetworkSetG27 = PopupMenu1->addAction(U("Восстановить считанные настройки"));
  miPrevNetworkSetG27->setObjectName("miPrevNetworkSetG27");
}

QWidget* TFrameG27::BuildNetworkBox() {
  pNetworkSetG27 = Box("pNetworkSetG27", pG27);
  auto* grid = new QGridLayout(pNetworkSetG27);
  Image1 = Named(new QLabel(pNetworkSetG27), "Image1");
  Image1->setPixmap(MenuPicture());
  Image1->setFixedSize(20, 20);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->installEventFilter(this);
  Label3 = BoxTitle("Label3", "Настройки сетевого соединения", pNetworkSetG27);
  grid->addWidget(Image1, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(Label3, 0, 0, 1, 3, Qt::AlignHCenter);

  int row = 1;
  auto addRow = [&](QLabel* label, QWidget* field, QWidget* extra = nullptr) {
    grid->addWidget(label, row, 0);
    if (extra) {
      grid->addWidget(field, row, 1);
      grid->addWidget(extra, row, 2);
    } else {
      grid->addWidget(field, row, 1, 1, 2);
    }
    ++row;
  };
  QWidget* p = pNetworkSetG27;
  cbDevmodeG27 = List("cbDevmodeG27", {"tolvaNet", "клиент", "сервер", "модем"}, p);
  addRow(lDevmodeG27 = Caption("lDevmodeG27", "Режим работы", p), cbDevmodeG27);
  addRow(lApnG27 = Caption("lApnG27", "APN (имя точки доступа)", p), eApnG27 = Field("eApnG27", "Apn", p));
  addRow(lServer1G27 = Caption("lServer1G27", "Адрес сервера (Ip-адрес или DNS)", p),
         eServer1G27 = Field("eServer1G27", "Server", p));
  addRow(lTCPportG27 = Caption("lTCPportG27", "TCP порт", p), eTCPportG27 = Field("eTCPportG27", "TcpPort", p));
  addRow(lLoginG27 = Caption("lLoginG27", "Логин для доступа к GPRS", p), eLoginG27 = Field("eLoginG27", "Login", p));
  addRow(lPasswordG27 = Caption("lPasswordG27", "Пароль для доступа к GPRS", p),
         ePasswordG27 = Field("ePasswordG27", "Password", p));
  ePasswordG27->setEchoMode(QLineEdit::PasswordEchoOnEdit);  // not shown in clear unless edited
  addRow(lKeepaliveG27 = Caption("lKeepaliveG27", "Время отправки сигнала Keepalive, с", p),
         eKeepaliveG27 = Field("eKeepaliveG27", "KeepAlive", p));
  addRow(lCTimeoutG27 = Caption("lCTimeoutG27", "Время ожидания подключения, мин", p),
         eCTimeountG27 = Field("eCTimeountG27", "CTimeout", p));
  addRow(lWpwrupG27 = Caption("lWpwrupG27", "Время ожидания запуска модема, мс", p),
         eWpwrupG27 = Field("eWpwrupG27", "WPwrUp", p));
  addRow(lInittimeG27 = Caption("lInittimeG27", "Время инициализации, мс", p),
         eInittimeG27 = Field("eInittimeG27", "InitTime", p));
  addRow(lPwrdntimeG27 = Caption("lPwrdntimeG27", "Время отключения, мс", p),
         ePwrdntimeG27 = Field("ePwrdntimeG27", "PwrDnTime", p));
  addRow(lActiveportG27 = Caption("lActiveportG27", "Активный порт", p),
         cbActiveportG27 = List("cbActiveportG27", {}, p));
  cbOnOffSmspinG27 = Named(new QCheckBox(U("Вкл./Выкл."), p), "cbOnOffSmspinG27");
  eSmspinG27 = Field("eSmspinG27", "SmsPin", p);
  addRow(lSmspinG27 = Caption("lSmspinG27", "Пин код для Sms-команд (4 симв)", p), cbOnOffSmspinG27, eSmspinG27);
  cbOnOffSimpinG27 = Named(new QCheckBox(U("Вкл./Выкл."), p), "cbOnOffSimpinG27");
  eSimpinG27 = Field("eSimpinG27", "SimPin", p);
  addRow(lSimpinG27 = Caption("lSimpinG27", "Пин код для Sim-карты (4 симв)", p), cbOnOffSimpinG27, eSimpinG27);
  ui::HideAsPins(this, {eSmspinG27, eSimpinG27});
  cbOnOffMonitorG27 = Named(new QCheckBox(U("Вкл./Выкл."), p), "cbOnOffMonitorG27");
  addRow(lOnOffMonitorG27 = Caption("lOnOffMonitorG27", "Мониторинг сигнала и Sms", p), cbOnOffMonitorG27);
  grid->setRowStretch(row, 1);
  return pNetworkSetG27;
}

QFrame* TFrameG27::BuildPort(G27PortControls& port, int n) {
  const bool first = n == 1;
  port.box = Box(first ? "pSetPort1G27" : "pSetPort2G27", pSetAllPortsG27);
  auto* layout = new QVBoxLayout(port.box);
  port.caption = Caption(first ? "lSetPort1G27" : "lSetPort2G27",
                         first ? "Настройки 1-го порта:" : "Настройки 2-го порта:", port.box);
  port.device = Named(new QComboBox(port.box), first ? "sDevice1G27" : "sDevice2G27");
  port.device->addItem(U(first ? kMeterPrompt : "Нажмите для выбора прибора учета:"));
  port.device->setCurrentIndex(0);
  QFont italic = port.device->font();
  italic.setItalic(true);
  port.device->setFont(italic);
  layout->addWidget(port.caption);
  layout->addWidget(port.device);

  port.otherBox = Box(first ? "pOtherSetPort1G27" : "pOtherSetPort2G27", port.box);
  auto* grid = new QGridLayout(port.otherBox);
  const std::string suffix = std::to_string(n) + "G27";
  auto name = [&suffix](const char* stem) { return std::string(stem) + suffix; };
  auto addList = [&](int row, const char* labelStem, const char* text, const char* listStem,
                     std::initializer_list<const char*> items) {
    grid->addWidget(Caption(name(labelStem).c_str(), text, port.otherBox), row, 0);
    QComboBox* list = List(name(listStem).c_str(), items, port.otherBox);
    grid->addWidget(list, row, 1);
    return list;
  };
  port.speed = addList(0, "lSpeed", "Скорость передачи", "sSpeed",
                       {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  port.bits = addList(1, "lBit", "Биты данных", "sBit", {"7", "8"});
  port.stop = addList(2, "lStopBit", "Стоп биты", "sStopBit", {"1", "2"});
  port.parity = addList(3, "lParity", "Чётность", "sParity", {"None", "Odd", "Even"});
  for (QComboBox* list : {port.speed, port.bits, port.stop, port.parity}) list->setEnabled(false);
  layout->addWidget(port.otherBox);
  if (!first) {
    port.caption->setEnabled(false);
    port.device->setEnabled(false);
  }
  return port.box;
}

QWidget* TFrameG27::BuildPortBox() {
  auto* column = new QWidget(pG27);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  pSetAllPortsG27 = Box("pSetAllPortsG27", column);
  auto* ports = new QVBoxLayout(pSetAllPortsG27);
  Label4 = BoxTitle("Label4", "Настройки интерфейса", pSetAllPortsG27);
  ports->addWidget(Label4, 0, Qt::AlignHCenter);
  ports->addWidget(BuildPort(port1, 1));
  ports->addWidget(BuildPort(port2, 2));
  layout->addWidget(pSetAllPortsG27);

  auto* identity = new QGridLayout;
  lImei = Caption("lImei", "Считаный S/N:", column);
  eImeiG27 = Named(new QLineEdit(column), "eImeiG27");
  lVersion = Caption("lVersion", "Версия прошивки:", column);
  eVersionG27 = Named(new QLineEdit(column), "eVersionG27");
  for (QLineEdit* shown : {eImeiG27, eVersionG27}) shown->setReadOnly(true);
  identity->addWidget(lImei, 0, 0);
  identity->addWidget(eImeiG27, 0, 1);
  identity->addWidget(lVersion, 1, 0);
  identity->addWidget(eVersionG27, 1, 1);
  layout->addLayout(identity);

  bReadSetG27 = Named(new QPushButton(U("Определение настроек"), column), "bReadSetG27");
  bWriteSetG27 = Named(new QPushButton(U("Запись настроек"), column), "bWriteSetG27");
  bReadSetG27->setEnabled(false);
  bWriteSetG27->setEnabled(false);
  layout->addWidget(bReadSetG27);
  layout->addWidget(bWriteSetG27);
  layout->addStretch(1);
  return column;
}

}  // namespace tolva
