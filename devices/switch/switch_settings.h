#pragma once
// What the switch panel remembers of each port, and what a write takes from
// the panel when it starts.

#include <array>

namespace tolva::s54 {

// The remembered settings of one port, as list indices; -1 means no selection.
struct SwitchPortSettings {
  int speed = -1;
  int dataBits = -1;
  int parity = -1;
  int stopBits = -1;
  int device = 0;  // item of the port's meter list; 0 is the prompt
  bool operator==(const SwitchPortSettings&) const = default;
};

// A port's list selections when a write starts, whether the port is marked
// changed, and the port as the switch last reported it (-1s when not known),
// which the journal shows as the old line.
struct PortChoice {
  SwitchPortSettings selected;
  bool changed = false;
  SwitchPortSettings current;
};

using PortChoices = std::array<PortChoice, 4>;  // ports 1..4 at 0..3

// The panel steps the operations reach; always run on the user-interface thread.
class SwitchPanelSteps {
 public:
  virtual ~SwitchPanelSteps() = default;
  // Ports outside 1..4 are ignored.
  virtual void SetPortSettings(int port, const SwitchPortSettings& settings) = 0;
  // Shows the remembered settings of all ports in the controls.
  virtual void ApplyPortSettings() = 0;
  // Re-enables the panel and unlocks the window.
  virtual void EndOperation() = 0;
};

}  // namespace tolva::s54
