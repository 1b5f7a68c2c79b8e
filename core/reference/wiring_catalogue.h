#pragma once
// The wiring catalogue: which connectors a device and a meter show on each of
// their interfaces, and which wires join them. Every connector and wire is
// defined here; the catalogue window and tolva-cli build their diagrams from it.

#include <optional>
#include <string>
#include <vector>

#include "core/reference/wiring_diagram.h"

namespace tolva::wiring {

// Connector slots by role.
enum Slot : int {
  kDeviceSlot = 0,        // D: the device's connector
  kConverterInSlot = 1,   // C1: the CV9 converter, device side
  kConverterOutSlot = 2,  // C2: the CV9 converter, meter side
  kMeterSlot = 3,         // M: the meter's connector
  kAuxSlot = 4,           // A: the G27's auxiliary source
  kTerminalSlot = 7,      // T: the meter's terminal block
  kPowerSlot = 8,         // V: a +12 V source
};

// The devices of the left list, and each one's interfaces.
const std::vector<std::string>& DeviceNames();
std::vector<std::string> DeviceInterfaces(const std::string& device);
// The meters of the right list, and the two meter interfaces.
const std::vector<std::string>& MeterNames();
const std::vector<std::string>& MeterInterfaces();

// What choosing a meter does to its interface list.
enum class MeterInterfaceRule {
  Rs232Fixed,  // "RS232" chosen, the list locked
  UserChooses, // nothing chosen, the list open
  Rs485Fixed,  // "RS485" chosen, the list locked
  Free,        // the list keeps its choice and stays open
};
MeterInterfaceRule InterfaceRuleOf(const std::string& meter);
// The interface a fixed rule chooses ("RS232" or "RS485"), none otherwise.
std::optional<std::string> FixedInterfaceOf(const std::string& meter);

// The four choices of the window; an empty text is no selection.
struct WiringChoice {
  std::string device;
  std::string devicePort;
  std::string meter;
  std::string meterPort;
};

// Replaces the diagram's contents with the one for choice, laid out in a
// paint area width pixels wide. True when the CV9 converter is drawn (its
// caption is then shown above it).
bool BuildWiringDiagram(const WiringChoice& choice, int width, WiringDiagram& diagram);

// Every connector uses these sizes and pitch.
inline constexpr int kNameBoxWidth = 70;
inline constexpr int kPinBoxWidth = 24;
inline constexpr int kPinPitch = 24;

}  // namespace tolva::wiring
