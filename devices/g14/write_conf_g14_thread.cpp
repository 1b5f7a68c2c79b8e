/*
 * Programs a G14 or Enfora 1318 modem over the serial port. Execute builds a working record from
 * the settings read and the default network profile, checks the chosen format and opens the port.
 * For a factory-state modem it first waits in WaitForBoot for the modem to restart. After the
 * serial check it runs ProgramNetwork only for factory or needs-programming modems, always runs
 * SetPortFormat, then stores, resets and hands the record to the panel through Sync. Whenever the
 * record's line fields change, ConfigureTo is called with it again.
 */
#include "devices/g14/write_conf_g14_thread.h"

#include "core/link/model_codes.h"
#include "core/settings/port_codes.h"
#include "devices/g14/g14_parsing.h"
#include "devices/g14/g14_script.h"
#include "devices/g14/journal_g14.h"

namespace tolva {

namespace {

constexpr int kHighestWritableSpeedIndex = 9;  // the panel's list ends at 115200

// Checks only the speed and parity indices: speed 0 to 9 with parity 0 to 2 passes, while -1 for
// an empty list or speed 10 fails; data and stop bits are not checked here.
bool ChoiceComplete(const G14PortChoice& choice) {
  return choice.SpeedIndex >= 0 && choice.SpeedIndex <= kHighestWritableSpeedIndex && choice.ParityIndex >= 0 &&
         choice.ParityIndex <= 2;
}

}  // namespace

TWriteConfG14Thread::TWriteConfG14Thread(Shell& shell, G14PanelSteps& panel, const G14WriteInput& input)
    : TReadConfG14Thread(shell, panel, kG14WriteErrorPrefix), input_(input) {}

void TWriteConfG14Thread::Execute() {
  const DefaultProfileRecord profile = shell.Profile();
  TReadSettingsG14 work = input_.ReadSettings;
  work.Apn = profile.apn;
  work.Server1 = profile.server1;
  work.Server2 = profile.server2;
  work.Login = profile.login;
  work.Password = profile.password;
  work.TcpPort = profile.tcpPort;
  ShowProgress(0, 0);

  // In factory state the wait dialog is open, so each exit before WaitForBoot closes it.
  const bool factoryState = input_.ModemState == g14state::kFactory;
  TSetModem format;
  if (!ChoiceComplete(input_.Choice) || !FindCharFormat(input_.CharFormats, input_.Choice, format)) {
    if (factoryState) CloseWaitDialog();
    ShowStatus("Выявлены недопустимые настройки");
    return;
  }

  ShowStatus("Ожидание соединения с com портом...");
  if (!OpenPort()) {
    if (factoryState) CloseWaitDialog();
    ShowFailure("Соединение с COM портом не удалось");
    return;
  }
  ConfigureTo(work);

  // WaitForBoot has already shown why it returned false.
  if (factoryState && !WaitForBoot()) return;
  Pause(100);
  if (TerminateRequested()) {
    ShowStatus("Ожидание прервано");
    return;
  }

  ShowStatus("Запись настроек...");
  ShowProgress(kG14WriteProgressMax, 0);
  const std::string serial = Mandatory("AT+CGSN");
  // The serial is checked against the selected model before anything on the modem is changed.
  if (SerialRefused(serial, shell.SelectedModel())) {
    ShowStatus("Ошибка записи настроек: подключенное устройство не соответствует выбранному");
    return;
  }
  ShowImei(serial);

  // Only these two states get the factory reset and the network script; other states get only the
  // line format, PCO, store and reset.
  const bool fullProgramming = input_.ModemState == g14state::kFactory ||
                               input_.ModemState == g14state::kNeedsProgramming;
  if (fullProgramming) ProgramNetwork(work, serial);

  ShowProgress(kG14WriteProgressMax, 31);
  SetPortFormat(work, format);

  // The I/O event commands go only to the G14, not the Enfora 1318, and only with the full script.
  if (fullProgramming && shell.SelectedModel() == Model::G14) {
    for (const std::string& command : IoEventCommands()) Mandatory(command, 0);
  }

  ShowProgress(kG14WriteProgressMax, 50);
  // The authentication value is kept in the record either way; "0" sends no PCO command.
  work.PppAuth = PppAuthOf(profile);
  if (work.PppAuth != "0") Mandatory(PcoCommand(work.PppAuth));
  ShowProgress(kG14WriteProgressMax, 51);

  Mandatory("AT&W", 1, 8000);
  Mandatory("AT$RESET", 0, 500, 10000);

  work.SpeedIndex = input_.Choice.SpeedIndex;
  work.DataBitsIndex = input_.Choice.DataBitsIndex;
  work.ParityIndex = input_.Choice.ParityIndex;
  work.StopBitsIndex = input_.Choice.StopBitsIndex;
  Sync([this, work] {
    panel.State().ReadSettings = work;
    panel.State().ModemState = g14state::kHoldsProfile;
  });
  ShowStatus("Запись настроек завершилась успешно");
  MarkSucceeded();
  // The provisioning journal; one that cannot be kept leaves the write done and says so.
  const std::string note = RecordInJournal(
      {"", link.PortName(), shell.SelectedModel() == Model::G14 ? "G14" : "Enfora 1318", serial, "",
       G14JournalChanges(input_.ReadSettings, work, fullProgramming)});
  if (!note.empty()) ShowStatus(StatusText + "; " + note);
}

// The modem in factory state is being restarted by the user while the wait
// dialog shows; false when the write has to end.
bool TWriteConfG14Thread::WaitForBoot() {
  ShowStatus("Ожидание соединения с устройством...");
  // Clearing the detected model means only a banner seen during this wait counts; each of the
  // bannerAttempts tries checks for cancel first.
  link.SetDetectedModel(0);
  for (int attempt = 0; attempt < bannerAttempts; ++attempt) {
    if (TerminateRequested()) {
      ShowStatus("Ожидание прервано");
      return false;
    }
    if (link.DetectModel() != 0) {
      CloseWaitDialog();
      return true;
    }
  }
  ShowStatus("Не удалось подключиться к модему");
  CloseWaitDialog();
  return false;
}

void TWriteConfG14Thread::ProgramNetwork(TReadSettingsG14& work, const std::string& serial) {
  ShowStatus("Сброс настроек...");
  // After AT&F the modem's line format is the factory one, so the record and the port switch to it
  // before the next command.
  Mandatory("AT&F", 1, 4000);
  SetFactoryFormat(work);
  ConfigureTo(work);

  std::string answer;
  for (int entry = 1; entry <= kFriendEntries; ++entry) {
    SendAndWait(FriendDeletion(entry), 1, true, 5000, false, 500, answer);
  }
  ShowProgress(kG14WriteProgressMax, 2);
  Mandatory("AT&W", 1, 8000);
  ShowStatus("Перезагрузка модема...");
  Mandatory("AT$RESET", 0, 500, 10000);
  ShowStatus("Запись настроек...");
  for (const std::string& command : NetworkProgrammingCommands(shell.Profile(), serial)) Mandatory(command);
}

void TWriteConfG14Thread::SetPortFormat(TReadSettingsG14& work, const TSetModem& format) {
  const G14PortChoice& choice = input_.Choice;
  // Speed goes first and the port follows it at once, so AT+ICF is sent at the new speed; the
  // AT+ICF answer is not checked here.
  Mandatory("AT+IPR=" + std::to_string(IndexToSpeed(choice.SpeedIndex)), 1, 2000);
  work.SpeedIndex = choice.SpeedIndex;
  ConfigureTo(work);

  std::string answer;
  SendAndWait("AT+ICF=" + format.FormatCode + "," + IcfParityCode(choice.ParityIndex), 1, false, 5000, true, 2000,
              answer);
  work.DataBitsIndex = choice.DataBitsIndex;
  work.StopBitsIndex = choice.StopBitsIndex;
  work.ParityIndex = choice.ParityIndex;
  ConfigureTo(work);

  Mandatory("AT+IFC=0,0", 1, 2000);
  work.FlowControlOff = true;
}

}  // namespace tolva
