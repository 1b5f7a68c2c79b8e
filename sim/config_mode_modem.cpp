/*
 * Decides whether the simulated modem still listens. Hear stamps the time of each command, and
 * OnTick ends configuration mode once the silence outlasts the window.
 */
#include "sim/config_mode_modem.h"

namespace tolva::sim {

void ConfigModeModem::Restart() {
  inConfig_ = true;
  heard_ = false;
  PowerOn();
}

bool ConfigModeModem::Hear() {
  if (!inConfig_) return false;
  heard_ = true;
  lastHeardMs_ = NowMs();
  return true;
}

void ConfigModeModem::OnTick() {
  // Until a first command is heard the window never starts, so the modem stays in configuration
  // mode indefinitely.
  if (inConfig_ && heard_ && NowMs() - lastHeardMs_.load() > configWindowMs_.load()) inConfig_ = false;
}

}  // namespace tolva::sim
