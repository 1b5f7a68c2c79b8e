// The controls of TFrameG27 and where they sit.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/settings/presets.h"
#include "devices/g27/fields_g27.h"
#include "devices/g27/ui/frame_g27.h"
#include "gui/field_edit.h"
#include "gui/panel_controls.h"
#include "gui/port_lists.h"
#include "gui/widget_text.h"

namespace tolva {

using ui::Box;
using ui::BoxTitle;
using ui::Caption;
using ui::Edit;
using ui::List;
using ui::Named;
using ui::U;

namespace {

// A text field with the length and key filter the command line checks too.
QLineEdit* Field(const char* name, const char* key, QWidget* parent) {
  // Builds the panel's widgets and lays them out in two top-aligned columns. The left column holds
  // the network box with a caption and a control on each row. The right column holds the port box,
  // the identity fields and the read and write buttons, and the popup file menu is built last.
  // pG27 is assigned before either box is built, because both use it as their parent. Every
  // caption and control pointer is set here, since ConnectHandlers and the handlers use them
  // later. Field gives each edit the length and key filter that G27Fields holds for its key.
  return ui::FieldEdit(name, g27::G27Fields(), key, parent);
}

}  // namespace

void TFrameG27::BuildControls() {
  // frame.box becomes pG27 at once, since BuildNetworkBox and BuildPortBox both use it as their
  // parent.
  const Frame frame = BuildFrame("TFrameG27", "pG27");
  pG27 = frame.box;
  frame.columns->addWidget(BuildNetworkBox(), 0, Qt::AlignTop);
  frame.columns->addWidget(BuildPortBox(), 0, Qt::AlignTop);

  BuildFileMenu({"PopupMenu1", "miSaveNetworkSetG27", "miLoadNetworkSetG27", "miPrevNetworkSetG27"},
                PopupMenu1, miSaveNetworkSetG27, miLoadNetworkSetG27, miPrevNetworkSetG27);
}

QWidget* TFrameG27::BuildNetworkBox() {
  pNetworkSetG27 = Box("pNetworkSetG27", pG27);
  auto* grid = new QGridLayout(pNetworkSetG27);
  Image1 = BuildMenuPicture("Image1", pNetworkSetG27);
  Label3 = BoxTitle("Label3", "Настройки сетевого соединения", pNetworkSetG27);
  grid->addWidget(Image1, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  // The title spans three columns of row 0 and shares the left cell with Image1.
  grid->addWidget(Label3, 0, 0, 1, 3, Qt::AlignHCenter);

  ui::FormRows addRow(grid, 2);
  QWidget* p = pNetworkSetG27;
  // All four modes are created here; PrepareForModel refills the list for each model.
  cbDevmodeG27 = List("cbDevmodeG27", {"tolvaNet", "клиент", "сервер", "модем"}, p);
  addRow(lDevmodeG27 = Caption("lDevmodeG27", "Режим работы", p), cbDevmodeG27);
  addRow(lApnG27 = Caption("lApnG27", "APN (имя точки доступа)", p), eApnG27 = Field("eApnG27", "Apn", p));
  addRow(lServer1G27 = Caption("lServer1G27", "Адрес сервера (Ip-адрес или DNS)", p),
         eServer1G27 = Field("eServer1G27", "Server", p));
  addRow(lTCPportG27 = Caption("lTCPportG27", "TCP порт", p), eTCPportG27 = Field("eTCPportG27", "TcpPort", p));
  addRow(lLoginG27 = Caption("lLoginG27", "Логин для доступа к GPRS", p), eLoginG27 = Field("eLoginG27", "Login", p));
  addRow(lPasswordG27 = Caption("lPasswordG27", "Пароль для доступа к GPRS", p),
         ePasswordG27 = Field("ePasswordG27", "Password", p));
  // The password is hidden unless it is being edited.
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
  // The active-port list starts empty until PrepareForModel fills it.
  addRow(lActiveportG27 = Caption("lActiveportG27", "Активный порт", p),
         cbActiveportG27 = List("cbActiveportG27", {}, p));
  cbOnOffSmspinG27 = Named(new QCheckBox(U("Вкл./Выкл."), p), "cbOnOffSmspinG27");
  eSmspinG27 = Field("eSmspinG27", "SmsPin", p);
  // Each PIN row holds its caption, its on/off box and its edit.
  addRow(lSmspinG27 = Caption("lSmspinG27", "Пин код для Sms-команд (4 симв)", p), cbOnOffSmspinG27, eSmspinG27);
  cbOnOffSimpinG27 = Named(new QCheckBox(U("Вкл./Выкл."), p), "cbOnOffSimpinG27");
  eSimpinG27 = Field("eSimpinG27", "SimPin", p);
  addRow(lSimpinG27 = Caption("lSimpinG27", "Пин код для Sim-карты (4 симв)", p), cbOnOffSimpinG27, eSimpinG27);
  ui::HideAsPins(this, {eSmspinG27, eSimpinG27});
  cbOnOffMonitorG27 = Named(new QCheckBox(U("Вкл./Выкл."), p), "cbOnOffMonitorG27");
  addRow(lOnOffMonitorG27 = Caption("lOnOffMonitorG27", "Мониторинг сигнала и Sms", p), cbOnOffMonitorG27);
  // The row after the last one takes any extra height, which keeps the rows at the top.
  grid->setRowStretch(addRow.Next(), 1);
  return pNetworkSetG27;
}

QWidget* TFrameG27::BuildPortBox() {
  auto* column = new QWidget(pG27);
  auto* layout = new QVBoxLayout(column);
  // Zero margins make the column line up with the network box.
  layout->setContentsMargins(0, 0, 0, 0);
  pSetAllPortsG27 = Box("pSetAllPortsG27", column);
  auto* ports = new QVBoxLayout(pSetAllPortsG27);
  Label4 = BoxTitle("Label4", "Настройки интерфейса", pSetAllPortsG27);
  ports->addWidget(Label4, 0, Qt::AlignHCenter);
  ports->addWidget(ui::BuildPortControls(port1, 1, "G27", pSetAllPortsG27));
  ports->addWidget(ui::BuildPortControls(port2, 2, "G27", pSetAllPortsG27));
  // The second port's caption starts greyed until cbActiveportG27Change sets it.
  port2.caption->setEnabled(false);
  layout->addWidget(pSetAllPortsG27);

  BuildIdentity(layout, {"lImei", "eImeiG27", "lVersion", "eVersionG27"},
                lImei, eImeiG27, lVersion, eVersionG27);

  std::tie(bReadSetG27, bWriteSetG27) = BuildReadWriteButtons("bReadSetG27", "bWriteSetG27", column);
  layout->addWidget(bReadSetG27);
  layout->addWidget(bWriteSetG27);
  // The stretch keeps the buttons directly under the identity fields.
  layout->addStretch(1);
  return column;
}

}  // namespace tolva
