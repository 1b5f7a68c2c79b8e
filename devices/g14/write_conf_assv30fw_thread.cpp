#include "devices/g14/write_conf_assv30fw_thread.h"

#include "devices/g14/assv30fw_text.h"
#include "devices/g14/journal_g14.h"

namespace tolva {

namespace {
constexpr int kWriteSteps = 2;
constexpr int kAfterSerialMs = 500;
constexpr int kAfterWriteMs = 2000;  // the adapter reconfigures its port
}  // namespace

TWriteConfAssv30FwThread::TWriteConfAssv30FwThread(Shell& shell, G14PanelSteps& panel, Assv30FwPanelSteps& fwPanel,
                                                   const Assv30FwWriteInput& input)
    : TReadConfAssv30FwThread(shell, panel, fwPanel, kAssv30FwWriteErrorPrefix), input_(input) {}

void TWriteConfAssv30FwThread::Execute() {
  // The network values are not sent: the record shows afterwards what the
  // adapter is meant to hold.
  const DefaultProfileRecord profile = shell.Profile();
  TReadSettingsG14 work = input_.ReadSettings;
  work.Apn = profile.apn;
  work.Server1 = profile.server1;
  work.Server2.clear();
  work.TcpPort = profile.tcpPort;
  work.Login = profile.login;
  work.Password = profile.password;
  ShowProgress(0, 0);

  // A list without a selection would make a command the adapter cannot take.
  if (!Assv30FwPortChoiceValid(input_.Choice)) {
    ShowStatus("Выявлены недопустимые настройки");
    return;
  }
  if (!OpenAt115200(false)) return;
  ShowStatus("Запись настроек...");
  ShowProgress(kWriteSteps, 0);

  const std::string serial = Mandatory("AT$MDMID?", 0, kAfterSerialMs);
  if (!IsAssv30FwSerial(serial)) {
    ShowStatus("Ошибка записи настроек: подключенное устройство не соответствует выбранному.");
    return;
  }
  ShowImei(serial);

  Mandatory(VzlWriteCommand(input_.Choice), 1, kAfterWriteMs);
  work.SpeedIndex = input_.Choice.SpeedIndex;
  work.DataBitsIndex = input_.Choice.DataBitsIndex;
  work.StopBitsIndex = input_.Choice.StopBitsIndex;
  work.ParityIndex = input_.Choice.ParityIndex;
  Sync([this, work] {
    panel.State().ReadSettings = work;
    panel.State().ModemState = g14state::kHoldsProfile;
  });
  ShowStatus("Запись настроек завершилась успешно");
  MarkSucceeded();
  // The provisioning journal: only the port settings went out. One that cannot
  // be kept leaves the write done and says so.
  const std::string firmware = serial == input_.FirmwareSerial ? input_.Firmware : "";
  const std::string note = RecordInJournal(
      {"", link.PortName(), "ASSV030", serial, firmware, G14JournalChanges(input_.ReadSettings, work, false)});
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
  ShowWarning("Не забудьте установить переключатель П1:1 в положение ON");
}

}  // namespace tolva
