#include "devices/g14/read_conf_g14_thread.h"

#include <cerrno>

#include "core/settings/port_codes.h"
#include "devices/g14/g14_parsing.h"

namespace tolva {

namespace {
constexpr int kTopProbedSpeedIndex = 9;  // 115200; 230400 is never probed
constexpr int kProbeSettleMs = 50;
constexpr int kFlowControlTimeoutMs = 2000;

bool LineKeptTalking(const PortError& error) { return error.code == ETIMEDOUT || error.code == EMSGSIZE; }
}  // namespace

TReadConfG14Thread::TReadConfG14Thread(Shell& shell, G14PanelSteps& panel)
    : TReadConfG14Thread(shell, panel, kG14ReadErrorPrefix) {}

TReadConfG14Thread::TReadConfG14Thread(Shell& shell, G14PanelSteps& panel, std::string errorPrefix)
    : Worker(shell, Variant::Plain, std::move(errorPrefix)), panel(panel) {}

std::string TReadConfG14Thread::CommandForStatus(const std::string& command) const {
  return Worker::CommandForStatus(MaskPassword(command));
}

bool TReadConfG14Thread::SendAndWait(const std::string& command, int lineIndex, bool mandatory, int timeoutMs,
                                     bool progressStep, int pauseMs, std::string& answer) {
  return Worker::SendAndWait(command, lineIndex, answer, pauseMs, progressStep, timeoutMs, false, mandatory);
}

std::string TReadConfG14Thread::Mandatory(const std::string& command, int lineIndex, int pauseMs, int timeoutMs) {
  std::string answer;
  SendAndWait(command, lineIndex, true, timeoutMs, true, pauseMs, answer);
  return answer;
}

bool TReadConfG14Thread::OpenPortOrReport() {
  ShowStatus("Ожидание соединения с com портом...");
  if (OpenPort()) return true;
  ShowFailure("Соединение с COM портом не удалось");
  return false;
}

void TReadConfG14Thread::ConfigureTo(const TReadSettingsG14& settings) {
  // Talking on at a format the port refused would garble every later command.
  if (!link.ConfigurePortByIndex(settings.SpeedIndex, settings.DataBitsIndex, settings.StopBitsIndex,
                                 settings.ParityIndex)) {
    throw WorkerError("Соединение с COM портом не удалось");
  }
}

void TReadConfG14Thread::CloseWaitDialog() {
  Sync([this] { shell.View().EndBannerWait(); });
}

void TReadConfG14Thread::ShowImei(const std::string& serial) {
  Sync([this, serial] {
    panel.State().Imei = serial;
    panel.ShowImei();
  });
}

void TReadConfG14Thread::EndSteps() { panel.EndOperation(); }

void TReadConfG14Thread::Execute() {
  TReadSettingsG14 settings;
  ShowProgress(0, 0);
  Sync([this] { panel.State().ModemState = g14state::kFactory; });
  link.SetDetectedModel(0);

  if (!OpenPortOrReport()) return;
  ShowStatus("Определение настроек порта...");
  std::string speedAnswer;
  if (!DetectPortFormat(settings, speedAnswer)) {
    // A stop request ends the probing; that says nothing about the modem.
    if (!TerminateRequested()) ShowFailure("Не удалось определить настройки");
    return;
  }

  const std::string serial = Mandatory("AT+CGSN");
  if (SerialRefused(serial, shell.SelectedModel())) {
    ShowStatus("Ошибка чтения настроек: подключенное устройство не соответствует выбранному");
    return;
  }
  ShowImei(serial);

  if (speedAnswer == kFactorySpeedAnswer) {
    SetFactoryFormat(settings);
    // The port stays at the format the modem will be talked to at: a
    // pseudo-terminal refuses 7 data bits, and the next open reuses the last format.
    ConfigureTo(settings);
    Sync([this, settings] { panel.State().ReadSettings = settings; });
    ShowStatus("Модем не настроен");
    Sync([this] { panel.ShowNotConfigured(); });
    MarkSucceeded();
    return;
  }

  ShowProgress(7, 1);
  ShowStatus("Чтение конфигурации...");
  ReadNetworkValues(settings);
  const int state = DecideModemState(settings, shell.Profile());
  if (AskFlowControl && state == g14state::kHoldsProfile) settings.FlowControlOff = FlowControlOff();
  Sync([this, settings, state] {
    panel.State().ModemState = state;
    panel.State().ReadSettings = settings;
    panel.ShowReadResult();
  });
  ShowStatus("Чтение конфигурации завершено успешно");
  MarkSucceeded();
}

bool TReadConfG14Thread::DetectPortFormat(TReadSettingsG14& settings, std::string& speedAnswer) {
  int tried = 0, refused = 0;
  for (int speed = kTopProbedSpeedIndex; speed >= 0; --speed) {
    const int bitsPerSecond = IndexToSpeed(speed);
    ShowStatus("Определение настроек порта... скорость: " + std::to_string(bitsPerSecond));
    const int timeoutMs = ProbeTimeoutMs(bitsPerSecond);
    for (int bits = 0; bits <= 1; ++bits) {
      for (int stop = 0; stop <= 1; ++stop) {
        for (int parity = 0; parity <= 2; ++parity) {
          // A format this port cannot carry cannot be the modem's either.
          if (!link.ConfigurePortByIndex(speed, bits, stop, parity)) {
            ++refused;
            continue;
          }
          ++tried;
          Pause(kProbeSettleMs);
          std::string answer;
          const bool ok = SendAndWait("AT+IPR?", 1, false, timeoutMs, false, 0, answer);
          if (!ok && TerminateRequested()) return false;
          // A modem answers this in a few dozen bytes, at the right format or
          // garbled at a wrong one. A line that went on past the answer's
          // limits is a device that keeps talking: every slower format would
          // only hold it longer, so probing ends here.
          if (!ok && LineKeptTalking(link.LastPortError())) return false;
          if (IsFormatAnswer(ok, answer)) {
            settings.SpeedIndex = speed;
            settings.DataBitsIndex = bits;
            settings.StopBitsIndex = stop;
            settings.ParityIndex = parity;
            speedAnswer = answer;
            return true;
          }
        }
      }
    }
  }
  // Why the search failed, rather than why its last format was refused.
  std::string reason = "No answer to AT+IPR? at any of the " + std::to_string(tried) + " line formats tried";
  if (refused != 0) reason += " (" + std::to_string(refused) + " more the port cannot carry)";
  link.SetLastPortError({ETIMEDOUT, reason});
  NotePortFailure();
  return false;
}

void TReadConfG14Thread::ReadNetworkValues(TReadSettingsG14& settings) {
  settings.Apn = ApnFromCgdcont(Mandatory("AT+CGDCONT?"));
  settings.Server1 = ServerFromFriend(Mandatory("AT$FRIEND?", 1));
  settings.Server2 = ServerFromFriend(Mandatory("AT$FRIEND?", 2));
  settings.PppAuth = PppAuthFromCgppp(Mandatory("AT%CGPPP?", 0));
  settings.TcpPort = TcpPortFromPadsrc(Mandatory("AT$PADSRC?"));
}

bool TReadConfG14Thread::FlowControlOff() {
  // Optional: a modem that does not know the query is simply not known to be off.
  std::string answer;
  const bool ok = SendAndWait("AT+IFC?", 1, false, kFlowControlTimeoutMs, false, 0, answer);
  return FlowControlOffFromIfc(ok, answer);
}

}  // namespace tolva
