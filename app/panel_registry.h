#pragma once
// Every settings panel of the main window, in the order the window creates
// them, with what each takes part in. A new family is added here alone.

#include <QWidget>
#include <functional>
#include <vector>

#include "core/link/model_codes.h"
#include "gui/device_panel.h"
#include "gui/panel_host.h"

namespace tolva {

// What the window asks of a panel besides showing and resetting it.
enum PanelRole : unsigned {
  kKeepsLink = 1u << 0,     // its read keeps the link open: a port change, a model change and closing end it first
  kPortControls = 1u << 1,  // controls that need a port (EnablePanels, DisablePanels)
  kChangeMarks = 1u << 2,   // change marks, cleared on every model change
  kMeterLists = 1u << 3,    // meter lists filled from the preset table
};

struct PanelEntry {
  const char* family;         // "S54", "G14", "G27", "G27X", "Assv030", "T75", "D246"
  unsigned roles;             // PanelRole bits
  std::vector<Model> models;  // the menu items whose choice shows this panel
  std::function<DevicePanel*(PanelHost&, QWidget*)> make;
};

// Creation order: switch, G14, G27, G27X, ASSV030, T75, console.
const std::vector<PanelEntry>& PanelRegistry();

}  // namespace tolva
