/*
 * Maps a banner code and firmware state to the settings a modem takes. The G27 gets mode, timeout,
 * TCP port, active port and both PINs only when the state is 1, and the H48 gets every setting. An
 * unlisted code leaves known and every flag false.
 */
#include "devices/g27/features_g27.h"

#include "core/link/model_codes.h"

namespace tolva::g27 {

ModelFeatures FeaturesOf(int bannerCode, int firmwareState) {
  // Only state 1 counts as newer. A version equal to the threshold (state 0) gets the older set.
  const bool newer = firmwareState == 1;
  ModelFeatures f;
  f.known = true;
  switch (bannerCode) {
    case banner::kG27:
      f.mode = f.timeout = f.tcpPort = f.activePort = f.simPin = f.smsPin = newer;
      break;
    case banner::kG27Nano:
      f.mode = f.timeout = f.tcpPort = f.smsPin = true;
      f.simPin = newer;
      break;
    case banner::kG27NanoShort: break;
    case banner::kG27NanoOldFirmware: f.tcpPort = true; break;
    case banner::kH48:
      f.mode = f.timeout = f.tcpPort = f.powerTimes = f.activePort = f.simPin = f.smsPin = f.monitor = true;
      break;
    default: f.known = false;
  }
  return f;
}

}  // namespace tolva::g27
