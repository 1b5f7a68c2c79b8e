// tolva-wiring-draw: draws one wiring diagram to a file for `tolva-cli wiring`,
// which has checked the choice. Qt is loaded by this helper alone, so that
// tolva-cli itself starts without it.
//   tolva-wiring-draw DEVICE DEVICE_PORT METER METER_PORT OUT
// Exit 0 when the file is written; 1 with the reason on stderr; 2 for a bad call.
#include <iostream>
#include <string>

#include "core/reference/wiring_catalogue.h"
#include "gui/reference/diagram_file.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: tolva-wiring-draw DEVICE DEVICE_PORT METER METER_PORT OUT" << std::endl;
    return 2;
  }
  tolva::wiring::WiringChoice choice;
  choice.device = argv[1];
  choice.devicePort = argv[2];
  choice.meter = argv[3];
  choice.meterPort = argv[4];
  std::string error;
  if (!tolva::ui::WriteWiringDiagramFile(choice, argv[5], error)) {
    std::cerr << error;
    return 1;
  }
  return 0;
}
