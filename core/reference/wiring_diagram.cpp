#include "core/reference/wiring_diagram.h"

#include <algorithm>

namespace tolva::wiring {

void WiringDiagram::Clear() {
  // Wires point into the connectors' pins: they go first.
  for (auto& wire : Wires) wire.reset();
  for (auto& port : Ports) port.reset();
}

bool WiringDiagram::Empty() const {
  return std::none_of(Ports.begin(), Ports.end(), [](const auto& p) { return p != nullptr; }) &&
         std::none_of(Wires.begin(), Wires.end(), [](const auto& w) { return w != nullptr; });
}

std::vector<const TElement*> WiringDiagram::DrawOrder() const {
  std::vector<const TElement*> order;
  for (const auto& port : Ports) {
    if (!port) continue;
    const auto elements = port->DrawOrder();
    order.insert(order.end(), elements.begin(), elements.end());
  }
  for (const auto& wire : Wires) {
    if (!wire) continue;
    for (const TElement& segment : wire->Segments) order.push_back(&segment);
  }
  return order;
}

void WiringDiagram::PointerMove(int x, int y) {
  // Darken the wires the pointer is off before lighting those it is on, so a
  // pin two wires share stays lit when the pointer is on either of them.
  for (auto& wire : Wires) {
    if (wire && !wire->Hit(x, y)) wire->Unlight();
  }
  for (auto& wire : Wires) {
    if (wire && wire->Hit(x, y)) wire->Light();
  }
  for (auto& port : Ports) {
    if (port) port->Hover(x, y);
  }
}

int WiringDiagram::Height() const {
  // Connectors stand in four columns of slots, left to right.
  constexpr int kStacks[4][3] = {{0, 4, 8}, {1, 5, -1}, {2, 6, -1}, {3, 7, 9}};
  int tallest = 20;
  for (const auto& stack : kStacks) {
    int height = 10;
    for (int slot : stack) {
      if (slot >= 0 && Ports[slot]) height += Ports[slot]->Height + 10;
    }
    tallest = std::max(tallest, height);
  }
  return tallest;
}

int WiringDiagram::WireCount() const {
  return static_cast<int>(std::count_if(Wires.begin(), Wires.end(), [](const auto& w) { return w != nullptr; }));
}

}  // namespace tolva::wiring
