// tolva-cli wiring: draws the wiring catalogue's diagram for a device, a meter
// and their interfaces into an SVG or PNG file, for printing.
#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/cli_families.h"
#include "core/reference/wiring_catalogue.h"
#include "gui/reference/diagram_file.h"

namespace tolva::cli {

namespace {

struct WiringOptions {
  wiring::WiringChoice choice;
  std::string out;
};

std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + ("\"" + item + "\"");
  return text;
}

bool Contains(const std::vector<std::string>& items, const std::string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Checks the choice as the window's lists would allow it and fills in what
// has only one possible value.
void Complete(wiring::WiringChoice& c) {
  if (!Contains(wiring::DeviceNames(), c.device)) FailInput("неизвестное устройство \"" + c.device + "\"; есть: " + Listed(wiring::DeviceNames()));
  const auto ports = wiring::DeviceInterfaces(c.device);
  if (c.devicePort.empty() && ports.size() == 1) c.devicePort = ports.front();
  if (c.devicePort.empty()) FailInput("для устройства \"" + c.device + "\" укажите --device-port: " + Listed(ports));
  if (!Contains(ports, c.devicePort))
    FailInput("у устройства \"" + c.device + "\" нет интерфейса \"" + c.devicePort + "\"; есть: " + Listed(ports));

  if (!Contains(wiring::MeterNames(), c.meter)) FailInput("неизвестный прибор учета \"" + c.meter + "\"; есть: " + Listed(wiring::MeterNames()));
  if (!c.meterPort.empty() && !Contains(wiring::MeterInterfaces(), c.meterPort))
    FailInput("интерфейс прибора учета — \"RS232\" или \"RS485\", не \"" + c.meterPort + "\"");
  if (const auto fixed = wiring::FixedInterfaceOf(c.meter)) {
    if (!c.meterPort.empty() && c.meterPort != *fixed)
      FailInput("прибор учета \"" + c.meter + "\" подключается только по " + *fixed);
    c.meterPort = *fixed;
  } else if (c.meterPort.empty() && wiring::InterfaceRuleOf(c.meter) == wiring::MeterInterfaceRule::UserChooses) {
    FailInput("для прибора учета \"" + c.meter + "\" укажите --meter-port RS232 или RS485");
  }
}

}  // namespace

void AddWiringCommand(CLI::App& app) {
  auto* sub = app.add_subcommand("wiring", "draw the wiring diagram of a device and a meter to an SVG or PNG file");
  auto options = std::make_shared<WiringOptions>();
  sub->add_option("--device", options->choice.device, "device: " + Listed(wiring::DeviceNames()))->required();
  sub->add_option("--device-port", options->choice.devicePort,
                  "the device's interface, e.g. \"RS232 порт1\" (may be left out when the device has one)");
  sub->add_option("--meter", options->choice.meter, "meter, as the catalogue names it")->required();
  sub->add_option("--meter-port", options->choice.meterPort,
                  "RS232 or RS485 (taken from the meter when it has only one)");
  sub->add_option("--out", options->out, "the file to write, ending in .svg or .png")->required();
  sub->callback([options] {
    Complete(options->choice);
    std::string error;
    if (!ui::WriteWiringDiagramFile(options->choice, options->out, error)) Fail(error);
  });
}

}  // namespace tolva::cli
