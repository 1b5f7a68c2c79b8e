// tolva-cli ports: the serial ports of the system and what it knows of each.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_families.h"
#include "cli/device_text.h"
#include "cli/group_run.h"
#include "core/serial/port_info.h"

namespace tolva::cli {

namespace {

// Shared through a shared_ptr, so CLI11 writes the parsed options here and the callback reads them
// after parsing.
struct PortsOptions {
  bool json = false;
  std::string sysClassTty = "/sys/class/tty";  // another tree only for tests
  std::string devDir = "/dev";
};

// On Linux the ports come from walking the given sysfs tree and device directory; elsewhere the
// system listing is used and both paths are ignored.
std::vector<PortInfo> ListPorts(const PortsOptions& options) {
#ifdef __linux__
  return DescribeTtyClass(options.sysClassTty, options.devDir);
#else
  (void)options;
  return ListPortInfo();
#endif
}

// An absent value is null, as in every JSON tolva-cli prints.
nlohmann::ordered_json OrNull(const std::string& text) {
  return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

// ordered_json keeps the insertion order, so every object has the same key order. Port is always
// text; every other field is null when empty.
nlohmann::ordered_json PortJson(const PortInfo& p) {
  nlohmann::ordered_json j;
  j["Port"] = p.path;
  j["Driver"] = OrNull(p.driver);
  j["VendorId"] = OrNull(p.vendorId);
  j["ProductId"] = OrNull(p.productId);
  j["Manufacturer"] = OrNull(p.manufacturer);
  j["Product"] = OrNull(p.product);
  j["SerialNumber"] = OrNull(p.serialNumber);
  j["HeldBy"] = OrNull(p.heldBy);
  return j;
}

}  // namespace

// Parts are joined by two spaces and empty ones left out. The USB ids appear only when vendorId is
// set, and productId is then printed even when empty, as in "USB abcd:". The holder comes last.
std::string PortLine(const PortInfo& p) {
  std::string line = p.path;
  if (!p.driver.empty()) line += "  " + p.driver;
  if (!p.vendorId.empty()) line += "  USB " + p.vendorId + ":" + p.productId;
  for (const std::string* text : {&p.manufacturer, &p.product}) {
    if (!text->empty()) line += "  " + *text;
  }
  if (!p.serialNumber.empty()) line += "  S/N " + p.serialNumber;
  if (!p.heldBy.empty()) line += "  занят: " + p.heldBy;
  return line;
}

void AddPortsCommand(CLI::App& app) {
  auto options = std::make_shared<PortsOptions>();
  auto* ports = app.add_subcommand("ports", "list the serial ports: driver, USB ids and strings, who holds each");
  ports->add_flag("--json", options->json, "print JSON instead of text");
  // A made-up sysfs tree and device directory, for tests; not listed in --help.
  ports->add_option("--sys-class-tty", options->sysClassTty)->group("");
  ports->add_option("--dev-dir", options->devDir)->group("");
  ports->callback([options] {
    const std::vector<PortInfo> found = ListPorts(*options);
    if (options->json) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (const PortInfo& p : found) list.push_back(PortJson(p));
      PrintJson(list);
      return;
    }
    // PortLine stays raw; only what reaches the terminal here is escaped.
    for (const PortInfo& p : found) std::cout << PrintableText(PortLine(p)) << '\n';
  });
}

}  // namespace tolva::cli
