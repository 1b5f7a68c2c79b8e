/*
 * Reads the firmware-mode ASSV030 adapter with the G14 read worker's tools. Execute clears the
 * panel's firmware fields, opens the port at 115200 8N1, waits for the banner, then requires the
 * kOtherReady banner and a serial accepted by IsAssv30FwSerial before reading the version and the
 * settings line. Results reach the shared panel state only inside Sync, together with
 * ShowReadResult, and ShowWarning passes a message to the firmware panel the same way.
 */
#include "devices/g14/read_conf_assv30fw_thread.h"

#include "core/link/model_codes.h"
#include "devices/g14/assv30fw_text.h"

namespace tolva {

namespace {
// The serial, version and settings commands.
constexpr int kReadSteps = 3;
constexpr int kAfterAnswerMs = 500;
}  // namespace

TReadConfAssv30FwThread::TReadConfAssv30FwThread(Shell& shell, G14PanelSteps& panel, Assv30FwPanelSteps& fwPanel)
    : TReadConfAssv30FwThread(shell, panel, fwPanel, kG14ReadErrorPrefix) {}

TReadConfAssv30FwThread::TReadConfAssv30FwThread(Shell& shell, G14PanelSteps& panel, Assv30FwPanelSteps& fwPanel,
                                                 std::string errorPrefix)
    : TReadConfG14Thread(shell, panel, std::move(errorPrefix)), fwPanel(fwPanel) {
  // Set after the base constructor has run, so this worker polls for the banner the adapter's
  // longer count of times.
  bannerAttempts = kAssv30FwBannerAttempts;
}

bool TReadConfAssv30FwThread::OpenAt115200(bool closeWaitDialog) {
  ShowStatus("Ожидание соединения с com портом...");
  // Both the open and the 115200 8N1 setting must succeed; no other format is tried.
  if (OpenPort() && link.ConfigurePort(115200, 8, 1, 'N')) return true;
  NotePortFailure();
  // closeWaitDialog closes the banner-wait view before the failure is shown.
  if (closeWaitDialog) CloseWaitDialog();
  ShowFailure("Соединение с COM портом не удалось");
  return false;
}

void TReadConfAssv30FwThread::ShowWarning(const std::string& text) {
  Sync([this, text] { fwPanel.ShowWarning(text); });
}

void TReadConfAssv30FwThread::Execute() {
  // Cleared first so that a failed or refused read leaves no firmware or serial of an earlier read
  // for a later write's journal.
  Sync([this] {
    panel.State().ModemState = g14state::kNothingRead;
    panel.State().Firmware.clear();
    panel.State().FirmwareSerial.clear();
  });
  ShowProgress(0, 0);
  // Cleared so that the check after WaitForBanner sees only this run's banner.
  link.SetDetectedModel(0);
  if (!OpenAt115200(true)) return;
  if (!WaitForBanner()) return;
  if (link.DetectedModel() != banner::kOtherReady) {
    ShowStatus("Выбрано некорректное устройство");
    return;
  }

  ShowProgress(kReadSteps, 0);
  const std::string serial = Mandatory("AT$MDMID?", 0, kAfterAnswerMs);
  if (!IsAssv30FwSerial(serial)) {
    ShowStatus("Ошибка чтения настроек: подключенное устройство не соответствует выбранному");
    // The panel is reset and a restart is asked for instead of reading on.
    Sync([this] { fwPanel.ResetPanel(); });
    ShowWarning("Попробуйте перезагрузить устройство.");
    return;
  }
  const std::string version = Mandatory("AT$VZLVERSION", 0, kAfterAnswerMs);
  ShowImei(Assv30FwIdentity(serial, version));

  const TReadSettingsG14 settings = ParseVzlRead(Mandatory("AT$VZLREAD", 0, kAfterAnswerMs));
  // Captured by value, so the user-interface thread works on its own copies.
  Sync([this, settings, serial, version] {
    panel.State().ModemState = g14state::kHoldsProfile;
    panel.State().ReadSettings = settings;
    panel.State().Firmware = version;
    panel.State().FirmwareSerial = serial;
    panel.ShowReadResult();
  });
  ShowStatus("Чтение конфигурации завершено успешно");
  MarkSucceeded();
}

}  // namespace tolva
