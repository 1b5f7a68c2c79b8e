// TFrameG27: the network settings in a settings file.

#include "devices/g27/ui/frame_g27.h"
#include "gui/widget_text.h"

namespace tolva {

using namespace g27;

namespace {
using ui::U;
using ui::S;
std::string SelectedText(const QComboBox* list) {
  return list->currentIndex() >= 0 ? S(list->currentText()) : std::string();
}
// The control's own enabled setting, whatever its box says.
bool OwnEnabled(const QWidget* control) { return !control->testAttribute(Qt::WA_ForceDisabled); }
}  // namespace

NetworkFileValues TFrameG27::NetworkValues() const {
  NetworkFileValues v;
  v.apn = S(eApnG27->text());
  v.tcpPort = S(eTCPportG27->text());
  v.server = S(eServer1G27->text());
  v.password = S(ePasswordG27->text());
  v.login = S(eLoginG27->text());
  v.keepAlive = S(eKeepaliveG27->text());
  v.timeout = S(eCTimeountG27->text());
  v.initTime = S(eInittimeG27->text());
  v.wPwrUp = S(eWpwrupG27->text());
  v.pwrDnTime = S(ePwrdntimeG27->text());
  v.devMode = SelectedText(cbDevmodeG27);
  v.activePort = SelectedText(cbActiveportG27);
  v.sms = cbOnOffSmspinG27->isChecked();
  v.smsPin = S(eSmspinG27->text());
  v.sim = cbOnOffSimpinG27->isChecked();
  v.simPin = S(eSimpinG27->text());
  v.monitor = cbOnOffMonitorG27->isChecked();
  return v;
}

void TFrameG27::miSaveNetworkSetG27Click() {
  const QString path = host_.AskSaveSettingsFile();
  if (path.isEmpty()) return;
  const std::string error = SaveNetworkSettings(S(path), NetworkValues());
  if (!error.empty()) {
    ShowMessageBox(QMessageBox::Critical, U("Ошибка"), QString::fromStdString(error));
    return;
  }
  ShowMessageBox(QMessageBox::Information, U("Информация"), U("Настройки успешно сохранены!"));
}

void TFrameG27::LoadNetworkValues(const NetworkFileValues& v) {
  // The mode first: it decides which of the later fields are enabled.
  if (OwnEnabled(cbDevmodeG27)) {
    const int mode = cbDevmodeG27->findText(QString::fromStdString(v.devMode), Qt::MatchExactly);
    if (mode >= 0) {
      cbDevmodeG27->setCurrentIndex(mode);
      cbDevmodeG27Change();
    }
  }
  const std::pair<QLineEdit*, const std::string*> fields[] = {
      {eApnG27, &v.apn},          {eTCPportG27, &v.tcpPort},    {eServer1G27, &v.server},
      {ePasswordG27, &v.password}, {eLoginG27, &v.login},        {eKeepaliveG27, &v.keepAlive},
      {eCTimeountG27, &v.timeout}, {eInittimeG27, &v.initTime}, {eWpwrupG27, &v.wPwrUp},
      {ePwrdntimeG27, &v.pwrDnTime}};
  for (const auto& [edit, value] : fields) {
    if (OwnEnabled(edit)) SetText(edit, *value);
  }
  if (OwnEnabled(cbActiveportG27)) {
    // A port the list does not hold keeps the current selection.
    const int port = cbActiveportG27->findText(QString::fromStdString(v.activePort), Qt::MatchExactly);
    if (port >= 0) cbActiveportG27->setCurrentIndex(port);
    cbActiveportG27Change();
  }
  if (OwnEnabled(cbOnOffSmspinG27)) {
    SetChecked(cbOnOffSmspinG27, v.sms);
    SetText(eSmspinG27, v.smsPin);
  }
  if (OwnEnabled(cbOnOffSimpinG27)) {
    SetChecked(cbOnOffSimpinG27, v.sim);
    SetText(eSimpinG27, v.simPin);
  }
  if (OwnEnabled(cbOnOffMonitorG27)) SetChecked(cbOnOffMonitorG27, v.monitor);
}

void TFrameG27::miLoadNetworkSetG27Click() {
  const QString path = host_.AskOpenSettingsFile();
  if (path.isEmpty()) return;
  const LoadResult loaded = LoadNetworkSettings(S(path));
  switch (loaded.status) {
    case LoadStatus::Failed:
      ShowMessageBox(QMessageBox::Critical, U("Ошибка"), QString::fromStdString(loaded.error));
      return;
    case LoadStatus::NoSection:
      ShowMessageBox(QMessageBox::Warning, U("Внимание"), U("В файле конфигурации не обнаружены настройки"));
      return;
    case LoadStatus::Loaded:
      LoadNetworkValues(loaded.values);
      ShowMessageBox(QMessageBox::Information, U("Информация"), U("Настройки успешно загружены!"));
      return;
  }
}

}  // namespace tolva
