/*
 * Turns a chosen device, device port, meter and meter port into a wiring diagram, and supplies the
 * lists the choice is made from. BuildWiringDiagram clears the diagram and places connector
 * drawings in fixed slots: device, auxiliary source and +12 V on the left, meter and terminal
 * block on the right, and a CV9 pair in the middle when the interfaces differ. It then asks
 * WiresFor for the wires of the meter's group and the device's case. A wire is drawn only when
 * every pin it names is found by label on a placed connector.
 */
#include "core/reference/wiring_catalogue.h"

#include <algorithm>
#include <initializer_list>

namespace tolva::wiring {

namespace {

// ---- Lists -----------------------------------------------------------------

constexpr const char* kTolvaSwitchMeter = "\"ТОЛВА\" S52/S54";

// Exact string equality with no case folding, so a name differing in one character matches nothing
// and falls through to the later tests or to the empty default.
bool OneOf(const std::string& text, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return text == name; });
}

// ---- Connectors ------------------------------------------------------------

struct ConnectorDef {
  // Caption lines are separated by '\n' and passed to TPaintPort unchanged.
  const char* caption;
  // The drawn pin count can exceed the labelled pins. For example, kDb9Three draws 9 positions but
  // labels only 2, 3 and 5.
  int pinCount;
  // Number-label pairs. Wires find pins only by these labels, so a wire's label must match one
  // here exactly, for example "(PWR)" on kSptDb9.
  std::vector<TTextPin> pins;
};

// Connector drawings shared by every diagram. Several connectors reuse the same labels (RX, TX,
// GND, VCC), so the same wire table fits whichever connector sits in a slot.
const ConnectorDef kDb9Pc{"DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}, {7, "RTS"}, {8, "CTS"}}};
const ConnectorDef kRj485{"RJ45\nRS485", 8, {{1, "A"}, {2, "B"}, {7, "GND"}, {8, "VCC"}}};
const ConnectorDef kRj232{"RJ45\nRS232", 8, {{5, "TX"}, {6, "RX"}, {7, "GND"}, {8, "VCC"}}};
const ConnectorDef kG27Rs232{"G27\nRS232", 4, {{1, "RX"}, {2, "TX"}, {3, "GND"}, {4, "RTS"}}};
const ConnectorDef kG27Rs485{"G27\nRS485", 4, {{1, "+"}, {2, "-"}, {3, "A"}, {4, "B"}}};
const ConnectorDef kAux{"Доп.\nист.\nG27", 3, {{1, "-5V"}, {2, "GND"}, {3, "+5V"}}};
const ConnectorDef kV12{"+12V", 2, {{1, "+"}, {2, "-"}}};
const ConnectorDef kDb9Three{"DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}}};
const ConnectorDef kTemTerminal{"Клемма\nприбора", 3, {{1, "RX"}, {2, "GND"}, {3, "TX"}}};
const ConnectorDef kTem485{"Клемма\nприбора\nRS485", 3, {{1, "A"}, {2, "GND"}, {3, "B"}}};
const ConnectorDef kKm5{"DB9\nRS485", 9, {{1, "A"}, {2, "B"}, {4, "VCC"}, {5, "GND"}}};
const ConnectorDef kSptDb9{"DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}, {6, "PWR"}, {8, "(PWR)"}}};
const ConnectorDef kSptTerminal{"Клемма\nприбора", 4, {{1, "RX"}, {2, "GND"}, {3, "PWR"}, {4, "TX"}}};
const ConnectorDef kX2{"Клемма\nприбора X2\n(RS232)", 5, {{1, "GND"}, {2, "TX"}, {3, "RX"}, {4, "RTS"}, {5, "CTS"}}};
const ConnectorDef kVkt{"DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}, {7, "RTS"}, {8, "CTS"}}};
const ConnectorDef kTv7{"DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}, {8, "CTS"}}};
const ConnectorDef kSa232{"Разъем X3\nприбора\nRS232", 10, {{3, "RXD"}, {5, "TXD"}, {9, "SG"}}};
const ConnectorDef kSa485{"Разъем X3\nприбора\nRS485", 10, {{2, "RXD"}, {4, "TXD"}, {6, "RSG"}, {8, "TSG"}, {9, "SG"}}};
const ConnectorDef kMkts485{"Разъем\nRS485", 4, {{1, "VCC"}, {2, "A"}, {3, "B"}, {4, "GND"}}};
const ConnectorDef kTurboFlow{"DB9\nRS485", 9, {{1, "A"}, {2, "B"}, {6, "VCC"}, {7, "GND"}}};
const ConnectorDef kEk232{"Клемма\nприбора\nRS232", 6, {{1, "TX"}, {2, "RTS"}, {3, "RX"}, {4, "CTS"}, {6, "GND"}}};
const ConnectorDef kEk485{"Клемма\nприбора\nRS485", 5, {{1, "T-"}, {2, "T+"}, {3, "R-"}, {4, "R+"}, {5, "GND"}}};
const ConnectorDef kTs215{"DB9\nRS232", 6, {{1, "DSR"}, {2, "DTR"}, {3, "TX"}, {4, "RX"}, {5, "GND"}}};

// Overwrites whatever the slot held with a new TPaintPort built from def and the shared layout
// constants.
void Place(WiringDiagram& diagram, int slot, const ConnectorDef& def, int x, int y, Side side) {
  diagram.Ports[slot] = std::make_unique<TPaintPort>(def.pinCount, def.pins, x, y, side, def.caption, kBlack,
                                                     kNameBoxWidth, kPinBoxWidth, kPinPitch);
}

// An empty slot counts as height 0, so the vertical offsets below stay defined whether or not a
// connector was placed.
int HeightOf(const WiringDiagram& diagram, int slot) { return diagram.Ports[slot] ? diagram.Ports[slot]->Height : 0; }

// ---- Wires -----------------------------------------------------------------

struct PinRef {
  int slot;
  const char* label;
};

struct WireDef {
  // The pins the wire joins, in order; a wire may pass through three pins, such as meter DB9 and
  // terminal block together.
  std::vector<PinRef> path;
  Rgb color;
  // Passed unchanged to TPaintConnectGroups. Wires that share connectors are given distinct values
  // (0/10/20/30 or 0/7/14/21).
  int lane = 0;
  PenStyle style = PenStyle::Solid;
};

// Takes the wire by value and returns the changed copy, so the shared WireDef constants stay
// solid.
WireDef Dashed(WireDef wire) {
  wire.style = PenStyle::Dashed;
  return wire;
}

// Short slot aliases that keep the wire tables below on one line each.
constexpr int D = kDeviceSlot, C1 = kConverterInSlot, C2 = kConverterOutSlot, M = kMeterSlot, A = kAuxSlot,
              T = kTerminalSlot, V = kPowerSlot;

// How the device side is wired: its connector and whether it names pins as
// the meter does (straight wires) or the other way round (crossed data).
enum class DeviceCase {
  None,
  E,  // Enfora 1318, or G14 on its DB9 RS232
  R,  // G14 or CV9 on the RJ45 RS232
  N,  // G14, CV9 or the switch on the RJ45 RS485
  S,  // the switch on the RJ45 RS232
  G,  // G27 on its RS232 port
  H,  // G27 on its RS485 port
  P,  // a PC
};

// Tests run in order and the first match wins. Enfora1318 is E on any port. G14 with "RS485
// (RJ45)" passes the first two tests and becomes N. Any other pair gives None, which yields no
// wires in every group.
DeviceCase CaseOf(const WiringChoice& c) {
  if (c.device == "Enfora1318" || (c.device == "G14" && c.devicePort == "RS232 (DB9)")) return DeviceCase::E;
  if (OneOf(c.device, {"G14", "CV9"}) && c.devicePort == "RS232 (RJ45)") return DeviceCase::R;
  if (OneOf(c.device, {"G14", "CV9", "S52/S54"}) && c.devicePort == "RS485 (RJ45)") return DeviceCase::N;
  if (c.device == "S52/S54" && c.devicePort == "RS232 (RJ45)") return DeviceCase::S;
  if (c.device == "G27" && c.devicePort == "RS232 порт1") return DeviceCase::G;
  if (c.device == "G27" && c.devicePort == "RS485 порт2") return DeviceCase::H;
  if (c.device == "ПК") return DeviceCase::P;
  return DeviceCase::None;
}

// An RS485 device to the converter's RS485 side; the G27 names its supply pins + and -.
std::vector<WireDef> DeviceToConverter485(DeviceCase dc) {
  // Only the G27's RS485 connector (kG27Rs485) labels its supply pins "+" and "-", so the labels
  // switch to let FindGroup find them.
  const bool g27 = dc == DeviceCase::H;
  return {{{{D, "A"}, {C1, "A"}}, kGreen},
          {{{D, "B"}, {C1, "B"}}, kBlue},
          {{{D, g27 ? "-" : "GND"}, {C1, "GND"}}, kBlack},
          {{{D, g27 ? "+" : "VCC"}, {C1, "VCC"}}, kRed}};
}

void Append(std::vector<WireDef>& to, const std::vector<WireDef>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Meters on a plain three-wire RS232 line.
std::vector<WireDef> Group1(DeviceCase dc) {
  // E and R devices label pins as the meter does, so RX goes to RX. S, G and P cross the data. N
  // and H reach the meter through the converter: the device's RS485 side into C1, then C2's RS232
  // side to the meter.
  switch (dc) {
    case DeviceCase::E:
    case DeviceCase::R:
      return {{{{D, "RX"}, {M, "RX"}}, kGreen}, {{{D, "TX"}, {M, "TX"}}, kBlue}, {{{D, "GND"}, {M, "GND"}}, kBlack}};
    case DeviceCase::N:
    case DeviceCase::H: {
      std::vector<WireDef> wires = DeviceToConverter485(dc);
      Append(wires, {{{{C2, "RX"}, {M, "RX"}}, kGreen},
                     {{{C2, "TX"}, {M, "TX"}}, kBlue},
                     {{{C2, "GND"}, {M, "GND"}}, kBlack}});
      return wires;
    }
    case DeviceCase::S:
    case DeviceCase::G:
    case DeviceCase::P:
      return {{{{D, "TX"}, {M, "RX"}}, kGreen}, {{{D, "RX"}, {M, "TX"}}, kBlue}, {{{D, "GND"}, {M, "GND"}}, kBlack}};
    case DeviceCase::None:
      break;
  }
  return {};
}

// СПТ-941/942/943: the DB9 and the terminal block in parallel; the meter's
// interface needs power.
std::vector<WireDef> Group2(DeviceCase dc) {
  // Each data wire runs through the meter's DB9 and its terminal block. The lanes 10/20/30 keep
  // these three-point wires apart.
  const WireDef rx{{{D, "RX"}, {M, "RX"}, {T, "RX"}}, kGreen};
  const WireDef tx{{{D, "TX"}, {M, "TX"}, {T, "TX"}}, kBlue, 10};
  const WireDef gnd{{{D, "GND"}, {M, "GND"}, {T, "GND"}}, kBlack, 20};
  // A dashed link between the meter DB9's "(PWR)" and "PWR" pins.
  const WireDef pwrLink = Dashed({{{M, "(PWR)"}, {M, "PWR"}}, kRed, 30});
  switch (dc) {
    case DeviceCase::E:
      // The DB9 device has no supply pin, so the +12 V source feeds the terminal block. That
      // source is placed only for a DB9 or G27 RS232 port with a powered meter.
      return {rx, tx, gnd, {{{V, "+"}, {T, "PWR"}}, kRed}};
    case DeviceCase::R:
      // The RJ45 RS232 connector carries VCC, so the device itself supplies the meter and
      // terminal.
      return {rx, tx, gnd, pwrLink, {{{D, "VCC"}, {M, "PWR"}, {T, "PWR"}}, kRed, 30}};
    case DeviceCase::N:
    case DeviceCase::H: {
      std::vector<WireDef> wires = DeviceToConverter485(dc);
      // The converter's VCC supplies the meter here. These wires use their own lane spacing
      // (7/14/21).
      Append(wires, {{{{C2, "RX"}, {M, "RX"}, {T, "RX"}}, kGreen},
                     {{{C2, "TX"}, {M, "TX"}, {T, "TX"}}, kBlue, 7},
                     {{{C2, "GND"}, {M, "GND"}, {T, "GND"}}, kBlack, 14},
                     Dashed({{{M, "(PWR)"}, {M, "PWR"}}, kRed, 21}),
                     {{{C2, "VCC"}, {T, "PWR"}, {M, "PWR"}}, kRed, 21}});
      return wires;
    }
    case DeviceCase::S:
      // The switch crosses the data but supplies power from its own RJ45 VCC, as case R does.
      return {{{{D, "TX"}, {M, "RX"}, {T, "RX"}}, kGreen},
              {{{D, "RX"}, {M, "TX"}, {T, "TX"}}, kBlue, 10},
              gnd,
              pwrLink,
              {{{D, "VCC"}, {T, "PWR"}, {M, "PWR"}}, kRed, 30}};
    case DeviceCase::G:
      // The G27's port has no supply pin: the auxiliary source feeds the meter.
      return {{{{D, "TX"}, {M, "RX"}, {T, "RX"}}, kGreen},
              {{{D, "RX"}, {M, "TX"}, {T, "TX"}}, kBlue, 10},
              pwrLink,
              Dashed({{{D, "GND"}, {A, "-5V"}}, kBlack}),
              Dashed({{{A, "+5V"}, {V, "+"}}, kRed}),
              {{{A, "-5V"}, {M, "GND"}, {T, "GND"}}, kBlack, 20},
              {{{A, "+5V"}, {T, "PWR"}, {M, "PWR"}}, kRed, 30}};
    // The PC crosses the data, and green runs from the PC's RX to the meter's TX. Power comes from
    // the +12 V source, as for E.
    case DeviceCase::P:
      return {{{{D, "RX"}, {M, "TX"}, {T, "TX"}}, kGreen},
              {{{D, "TX"}, {M, "RX"}, {T, "RX"}}, kBlue, 10},
              gnd,
              {{{V, "+"}, {T, "PWR"}}, kRed}};
    case DeviceCase::None:
      break;
  }
  return {};
}

// ВКТ-5, ВКТ-7, ВКГ-2: RTS looped to CTS, CTS held up by a supply.
std::vector<WireDef> Group3(DeviceCase dc) {
  // The meter's RTS looped to its CTS. It is shared by every case except P.
  const WireDef loop{{{M, "RTS"}, {M, "CTS"}}, kRed};
  const std::vector<WireDef> straight{
      {{{D, "RX"}, {M, "RX"}}, kGreen}, {{{D, "TX"}, {M, "TX"}}, kBlue}, {{{D, "GND"}, {M, "GND"}}, kBlack}, loop};
  const std::vector<WireDef> crossed{
      {{{D, "TX"}, {M, "RX"}}, kGreen}, {{{D, "RX"}, {M, "TX"}}, kBlue}, {{{D, "GND"}, {M, "GND"}}, kBlack}};
  std::vector<WireDef> wires;
  switch (dc) {
    case DeviceCase::E:
      wires = straight;
      wires.push_back(Dashed({{{V, "+"}, {M, "CTS"}}, kRed}));
      break;
    case DeviceCase::R:
      wires = straight;
      wires.push_back(Dashed({{{D, "VCC"}, {M, "CTS"}}, kRed}));
      break;
    case DeviceCase::N:
    case DeviceCase::H:
      wires = DeviceToConverter485(dc);
      Append(wires, {{{{C2, "RX"}, {M, "RX"}}, kGreen},
                     {{{C2, "TX"}, {M, "TX"}}, kBlue},
                     {{{C2, "GND"}, {M, "GND"}}, kBlack},
                     loop});
      // The same dashed supply wire for N and H, only with its two ends listed in the opposite
      // order.
      wires.push_back(dc == DeviceCase::N ? Dashed({{{C2, "VCC"}, {M, "CTS"}}, kRed})
                                          : Dashed({{{M, "CTS"}, {C2, "VCC"}}, kRed}));
      break;
    case DeviceCase::S:
      wires = crossed;
      wires.push_back(loop);
      wires.push_back(Dashed({{{D, "VCC"}, {M, "CTS"}}, kRed}));
      break;
    case DeviceCase::G:
      wires = crossed;
      wires.push_back(loop);
      wires.push_back(Dashed({{{M, "CTS"}, {A, "+5V"}, {V, "+"}}, kRed}));
      break;
    case DeviceCase::P:
      // A PC drives the handshake itself: RTS and CTS cross like the data.
      wires = crossed;
      // With the PC there is no loop or supply wire: its RTS and CTS reach the meter's CTS and
      // RTS.
      wires.push_back({{{D, "RTS"}, {M, "CTS"}}, kRed});
      wires.push_back({{{D, "CTS"}, {M, "RTS"}}, kRed});
      break;
    case DeviceCase::None:
      break;
  }
  return wires;
}

// КМ-5 (РМ-5): RS485 only, so an RS232 device goes through the CV9.
std::vector<WireDef> Group4(DeviceCase dc) {
  // The converter's RS485 side to the meter, appended after the device wires for every RS232 case.
  const std::vector<WireDef> converterToMeter{{{{C2, "A"}, {M, "A"}}, kGreen},
                                              {{{C2, "B"}, {M, "B"}}, kBlue},
                                              {{{C2, "GND"}, {M, "GND"}}, kBlack},
                                              {{{C2, "VCC"}, {M, "VCC"}}, kRed}};
  // Devices that name their pins as the converter does connect straight,
  // the others (switch, G27, PC) cross the data.
  const std::vector<WireDef> straight{
      {{{D, "RX"}, {C1, "RX"}}, kGreen}, {{{D, "TX"}, {C1, "TX"}}, kBlue}, {{{D, "GND"}, {C1, "GND"}}, kBlack}};
  const std::vector<WireDef> crossed{
      {{{D, "TX"}, {C1, "RX"}}, kGreen}, {{{D, "RX"}, {C1, "TX"}}, kBlue}, {{{D, "GND"}, {C1, "GND"}}, kBlack}};
  // Only the RJ45 devices (R, S) power the converter from their VCC. E, G and P get no supply
  // wire.
  const WireDef converterSupply = Dashed({{{D, "VCC"}, {C1, "VCC"}}, kRed});
  std::vector<WireDef> wires;
  switch (dc) {
    case DeviceCase::E:
      wires = straight;
      break;
    case DeviceCase::R:
      wires = straight;
      wires.push_back(converterSupply);
      break;
    case DeviceCase::S:
      wires = crossed;
      wires.push_back(converterSupply);
      break;
    case DeviceCase::G:
    case DeviceCase::P:
      wires = crossed;
      break;
    case DeviceCase::N:
      // An RS485 device talks to the meter directly. Because "RS485 (RJ45)" contains "RS485",
      // BuildWiringDiagram places no converter either.
      return {{{{D, "A"}, {M, "A"}}, kGreen}, {{{D, "B"}, {M, "B"}}, kBlue}, {{{D, "GND"}, {M, "GND"}}, kBlack}};
    case DeviceCase::H:
      // Both sides RS485: no converter; the G27's minus is the line's ground.
      return {{{{D, "A"}, {M, "A"}}, kGreen}, {{{D, "B"}, {M, "B"}}, kBlue}, {{{D, "-"}, {M, "GND"}}, kBlack}};
    case DeviceCase::None:
      return {};
  }
  // Reached only by the RS232 cases E, R, S, G and P. N, H and None have already returned.
  Append(wires, converterToMeter);
  return wires;
}

// The meters on a plain three-wire RS232 line. WiresFor tests this list first, so a meter here
// never reaches the later groups.
const std::initializer_list<const char*> kGroup1Meters = {
    "ТеРОСС",           "7КТ-Абакан",       "MT200DS",          "Взлет ТРС-010",  "Взлет ТСР-023",
    "Взлет ТРСВ-024",   "Взлет ТРС-026",    "Взлет ТСРВ-030",   "Взлет ТСРВ-042", "Взлет УСРВ-5хх ц",
    "Взлет РСЛ-212",    kTolvaSwitchMeter,  "СПТ-961"};

std::vector<WireDef> WiresFor(const WiringChoice& c) {
  const DeviceCase dc = CaseOf(c);
  // МКТС joins group 1 only when its port is exactly "RS232". A meter in no group gets no wires,
  // and its diagram shows connectors alone.
  if (OneOf(c.meter, kGroup1Meters) || (c.meter == "МКТС" && c.meterPort == "RS232")) return Group1(dc);
  if (OneOf(c.meter, {"СПТ-941", "СПТ-942", "СПТ-943"})) return Group2(dc);
  if (OneOf(c.meter, {"ВКТ-5", "ВКТ-7", "ВКГ-2"})) return Group3(dc);
  if (c.meter == "КМ-5(РМ-5)") return Group4(dc);
  return {};
}

// ---- Connectors by choice ----------------------------------------------------

const ConnectorDef* DeviceConnector(const std::string& port) {
  // Chosen by port alone, so the PC, Enfora1318 and G14 all share kDb9Pc on "RS232 (DB9)". An
  // unknown port leaves the device side empty.
  if (port == "RS232 (DB9)") return &kDb9Pc;
  if (port == "RS485 (RJ45)") return &kRj485;
  if (port == "RS232 (RJ45)") return &kRj232;
  if (port == "RS232 порт1") return &kG27Rs232;
  if (port == "RS485 порт2") return &kG27Rs485;
  return nullptr;
}

// Meters whose interface needs power from a separate source on an RS232 line.
bool NeedsPowerSource(const std::string& meter) {
  // BuildWiringDiagram uses this to place the auxiliary and +12 V sources.
  return OneOf(meter, {"СПТ-941", "СПТ-942", "СПТ-943", "ВКТ-5", "ВКТ-7", "ВКГ-2"});
}

struct MeterConnectors {
  const ConnectorDef* meter = nullptr;
  const ConnectorDef* terminal = nullptr;
};

MeterConnectors MeterConnectorsOf(const std::string& meter, const std::string& port) {
  const bool rs232 = port == "RS232", rs485 = port == "RS485";
  // Exact "RS232" picks a, exact "RS485" picks b. Any other port, empty included, places no meter
  // connector.
  auto byPort = [&](const ConnectorDef& a, const ConnectorDef& b) -> MeterConnectors {
    if (rs232) return {&a};
    if (rs485) return {&b};
    return {};
  };
  if (OneOf(meter, {"ТеРОСС", "7КТ-Абакан", "MT200DS", "Взлет ТРС-010", "Взлет ТСР-023", "Взлет ТРСВ-024",
                    "Взлет ТРС-026", "Взлет ТСРВ-030", "Взлет ТСРВ-042", "Взлет УСРВ-5хх ц", "Взлет РСЛ-212",
                    kTolvaSwitchMeter}))
    return {&kDb9Three};
  if (meter == "МКТС") return byPort(kDb9Three, kMkts485);
  if (OneOf(meter, {"ТЭМ-104", "ТЭМ-106"})) {
    // ТЭМ-104/106 on RS232 get both the DB9 and the terminal block; on RS485 only the RS485
    // terminal is used.
    if (rs232) return {&kDb9Three, &kTemTerminal};
    return byPort(kDb9Three, kTem485);
  }
  if (meter == "КМ-5(РМ-5)") return {&kKm5};
  if (OneOf(meter, {"СПТ-941", "СПТ-942", "СПТ-943"})) return {&kSptDb9, &kSptTerminal};
  if (OneOf(meter, {"СПТ-961", "СПТ-761"})) return {&kX2};
  if (OneOf(meter, {"ВКТ-5", "ВКТ-7", "ВКГ-2"})) return {&kVkt};
  if (meter == "Тепловычислитель ТВ7") return {&kTv7};
  if (OneOf(meter, {"SA94/2M", "SA94/3"})) return byPort(kSa232, kSa485);
  if (meter == "Turbo Flou GFG-F") return {&kTurboFlow};
  if (OneOf(meter, {"ЕК260", "ЕК270"})) return byPort(kEk232, kEk485);
  if (meter == "ТС-215") return {&kTs215};
  if (meter == "CV9") return byPort(kRj232, kRj485);
  return {};
}

}  // namespace

const std::vector<std::string>& DeviceNames() {
  static const std::vector<std::string> names{"CV9", "Enfora1318", "G14", "G27", "S52/S54", "ПК"};
  return names;
}

// Unknown or empty device names give an empty list.
std::vector<std::string> DeviceInterfaces(const std::string& device) {
  if (device == "G14") return {"RS232 (DB9)", "RS232 (RJ45)", "RS485 (RJ45)"};
  if (device == "CV9" || device == "S52/S54") return {"RS232 (RJ45)", "RS485 (RJ45)"};
  if (device == "Enfora1318" || device == "ПК") return {"RS232 (DB9)"};
  if (device == "G27") return {"RS232 порт1", "RS485 порт2"};
  return {};
}

const std::vector<std::string>& MeterNames() {
  // The full selectable list. Several names (e.g. СКМ-2, Эльф) have no connector in
  // MeterConnectorsOf and no wire group, so their diagrams stay empty on the meter side.
  static const std::vector<std::string> names{
      "CV9",           "КМ-5(РМ-5)",       "ТЭМ-104",        "ТЭМ-106",          "ВКТ-5",
      "ВКТ-7",         "ТеРОСС",           "СПТ-941",        "СПТ-942",          "СПТ-943",
      "СПТ-961",       "7КТ-Абакан",       "MT200DS",        "Взлет ТРС-010",    "Взлет ТСР-023",
      "Взлет ТРСВ-024", "Взлет ТРС-026",   "Взлет ТСРВ-030", "Взлет ТСРВ-042",   "Взлет УСРВ-5хх ц",
      "Взлет РСЛ-212", "SA94/2M",          "SA94/3",         "МКТС",             "СКМ-2",
      "Dymetic 5102",  "Тепловычислитель ТВ7", "Эльф",       "СТУ-1",            "Turbo Flou GFG-F",
      "ЕК260",         "ЕК270",            "ВКГ-2",          "СПТ-761",          "СПГ-741",
      "СПГ-742",       "ТС-215",           "Меркурий 230ART", "Пульсар 2М",      "Пульсар 10М",
      kTolvaSwitchMeter};
  return names;
}

const std::vector<std::string>& MeterInterfaces() {
  static const std::vector<std::string> names{"RS232", "RS485"};
  return names;
}

// The lists are tested in order, and any meter not in them, CV9 included, is Free.
MeterInterfaceRule InterfaceRuleOf(const std::string& meter) {
  if (OneOf(meter, {"ТеРОСС", "7КТ-Абакан", "MT200DS", "Взлет ТРС-010", "Взлет ТСР-023", "Взлет ТРСВ-024",
                    "Взлет ТРС-026", "Взлет ТСРВ-030", "Взлет ТСРВ-042", "Взлет УСРВ-5хх ц", "Взлет РСЛ-212",
                    "ВКТ-5", "ВКТ-7", "СПТ-941", "СПТ-942", "СПТ-943", "СПТ-961", "СПТ-761",
                    "Тепловычислитель ТВ7", "ТС-215", kTolvaSwitchMeter}))
    return MeterInterfaceRule::Rs232Fixed;
  if (OneOf(meter, {"ТЭМ-104", "ТЭМ-106", "МКТС", "ЕК260", "ЕК270", "SA94/2M", "SA94/3"}))
    return MeterInterfaceRule::UserChooses;
  if (OneOf(meter, {"КМ-5(РМ-5)", "Turbo Flou GFG-F"})) return MeterInterfaceRule::Rs485Fixed;
  return MeterInterfaceRule::Free;
}

// An interface only for the two fixed rules; UserChooses and Free give nullopt.
std::optional<std::string> FixedInterfaceOf(const std::string& meter) {
  switch (InterfaceRuleOf(meter)) {
    case MeterInterfaceRule::Rs232Fixed:
      return "RS232";
    case MeterInterfaceRule::Rs485Fixed:
      return "RS485";
    default:
      return std::nullopt;
  }
}

bool BuildWiringDiagram(const WiringChoice& choice, int width, WiringDiagram& diagram) {
  // Cleared first so nothing from an earlier choice survives into a diagram with fewer connectors.
  diagram.Clear();

  // Left: the device, then below it the G27's auxiliary source and a +12 V source.
  if (const ConnectorDef* device = DeviceConnector(choice.devicePort)) {
    Place(diagram, kDeviceSlot, *device, 10, 10, Side::Device);
    const bool powered = NeedsPowerSource(choice.meter);
    // The G27's auxiliary source goes 20 below the device's height, and only for its RS232 port
    // with a powered meter.
    if (choice.devicePort == "RS232 порт1" && powered) Place(diagram, kAuxSlot, kAux, 10, HeightOf(diagram, kDeviceSlot) + 20, Side::Device);
    if ((choice.devicePort == "RS232 (DB9)" || choice.devicePort == "RS232 порт1") && powered) {
      // The +12 V source goes below whatever is above it. With device height 60 and auxiliary
      // height 40, y = 60+40+30 = 130; without the auxiliary source, y = 60+20 = 80.
      const int y = diagram.Ports[kAuxSlot] ? HeightOf(diagram, kDeviceSlot) + HeightOf(diagram, kAuxSlot) + 30
                                            : HeightOf(diagram, kDeviceSlot) + 20;
      Place(diagram, kPowerSlot, kV12, 10, y, Side::Device);
    }
  }

  // Right: the meter's connector and, for some, its terminal block below it.
  const MeterConnectors meter = MeterConnectorsOf(choice.meter, choice.meterPort);
  if (meter.meter) {
    // The meter goes at width-10; a terminal block, when there is one, goes 20 below the meter's
    // height.
    Place(diagram, kMeterSlot, *meter.meter, width - 10, 10, Side::Meter);
    if (meter.terminal) Place(diagram, kTerminalSlot, *meter.terminal, width - 10, HeightOf(diagram, kMeterSlot) + 20, Side::Meter);
  }

  // Middle: the CV9 when the two interfaces differ ("RS232" is within "RS232 (DB9)").
  bool converter = false;
  // A converter is placed when the device port does not contain the meter port. "RS232 порт1" with
  // "RS232" needs none. "RS485 (RJ45)" with "RS232" gets one. An empty port on either side never
  // places one.
  if (!choice.devicePort.empty() && !choice.meterPort.empty() &&
      choice.devicePort.find(choice.meterPort) == std::string::npos) {
    converter = true;
    const bool device485 = choice.devicePort.find("RS485") != std::string::npos;
    // The converter's input connector matches the device's interface and its output matches the
    // meter's. The pair sits 3 either side of the middle.
    Place(diagram, kConverterInSlot, device485 ? kRj485 : kRj232, width / 2 - 3, 10, Side::Meter);
    Place(diagram, kConverterOutSlot, device485 ? kRj232 : kRj485, width / 2 + 3, 10, Side::Device);
  }

  // Wires, each only when all its connectors and pins are on the diagram.
  if (!choice.device.empty() || choice.meter == "КМ-5(РМ-5)") {
    int slot = 0;
    for (const WireDef& def : WiresFor(choice)) {
      // At most kSlots wires are drawn; any beyond that are dropped.
      if (slot >= WiringDiagram::kSlots) break;
      std::vector<TPaintGroupElements*> groups;
      for (const PinRef& ref : def.path) {
        const auto& port = diagram.Ports[ref.slot];
        TPaintGroupElements* group = port ? port->FindGroup(ref.label) : nullptr;
        // Stops at the first label with no connector or pin. The size test below then skips the
        // whole wire: for example, the +12 V wires when no power source was placed.
        if (group == nullptr) break;
        groups.push_back(group);
      }
      if (groups.size() != def.path.size()) continue;
      // The wire slot advances only for drawn wires, so the drawn wires fill the first slots with
      // no gaps.
      diagram.Wires[slot++] = std::make_unique<TPaintConnectGroups>(groups, def.color, def.lane, def.style);
    }
  }
  // Tells the caller whether a converter was placed, since the connectors and wires alone do not
  // report it.
  return converter;
}

}  // namespace tolva::wiring
