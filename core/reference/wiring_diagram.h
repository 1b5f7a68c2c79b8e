#pragma once
// One cable diagram: ten connector slots and ten wire slots. Connectors are
// drawn first and wires over them; the pointer lights wires before pins, so
// a lit wire keeps its pins lit.

#include <array>
#include <memory>
#include <vector>

#include "core/reference/wiring_elements.h"

namespace tolva::wiring {

class WiringDiagram {
 public:
  static constexpr int kSlots = 10;

  // Frees every wire and connector.
  void Clear();
  bool Empty() const;

  std::array<std::unique_ptr<TPaintPort>, kSlots> Ports;
  std::array<std::unique_ptr<TPaintConnectGroups>, kSlots> Wires;

  // Connector elements in slot order, then the wires' segments.
  std::vector<const TElement*> DrawOrder() const;
  // Lights what the pointer is on and darkens the rest.
  void PointerMove(int x, int y);
  // The tallest of the four stacks of connector slots, at least 20.
  int Height() const;
  int WireCount() const;
};

}  // namespace tolva::wiring
