#pragma once
// Which settings a modem understands, by its banner code and firmware state:
// the panel enables exactly these controls, the command line writes only these.

namespace tolva::g27 {

struct ModelFeatures {
  bool known = false;  // false: a banner code outside the family, nothing changes
  bool mode = false;
  bool timeout = false;
  bool tcpPort = false;
  bool powerTimes = false;  // power-up, initialisation and power-down times
  bool activePort = false;
  bool simPin = false;
  bool smsPin = false;
  bool monitor = false;
};

ModelFeatures FeaturesOf(int bannerCode, int firmwareState);

}  // namespace tolva::g27
