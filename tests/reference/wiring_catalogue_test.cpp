// The wiring catalogue: which connectors and wires each choice of device,
// meter and interfaces gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/reference/wiring_catalogue.h"

namespace tolva::wiring {
namespace {

// Width handed to BuildWiringDiagram. Meter connectors are anchored at kWidth - 10 = 970, and the
// converter pair at kWidth / 2 ∓ 3 = 487 and 493.
constexpr int kWidth = 980;

// Short role letters for the slots, used in the wire and connector strings below. Lookups use
// at(), so a port in a slot missing from this map throws.
const std::map<int, std::string> kRoles = {{kDeviceSlot, "D"},   {kConverterInSlot, "C1"}, {kConverterOutSlot, "C2"},
                                           {kMeterSlot, "M"},    {kAuxSlot, "A"},          {kTerminalSlot, "T"},
                                           {kPowerSlot, "V"}};

// "D.RX>M.RX>T.RX" for each wire, with " dashed" and the lane when it has them.
std::vector<std::string> Wires(const WiringDiagram& d) {
  // Only the dashed style is appended to a wire's text. Lanes are checked directly through Lane.
  std::vector<std::string> wires;
  for (const auto& wire : d.Wires) {
    // Empty wire slots add no string, so a string's position matches the Wires index only while no
    // earlier slot is empty.
    if (!wire) continue;
    std::string text;
    // Pins are named by pointer identity. Each of the wire's groups is looked up in every occupied
    // port, and a group owned by no port in the diagram adds nothing to the text.
    for (const TPaintGroupElements* g : wire->Groups) {
      for (int slot = 0; slot < WiringDiagram::kSlots; ++slot) {
        const auto& port = d.Ports[slot];
        if (!port) continue;
        for (const auto& group : port->Groups) {
          // The first pin found gets no ">" in front. A wire through the device's TX, the meter's
          // RX and the terminal's RX reads "D.TX>M.RX>T.RX".
          if (group.get() == g) text += (text.empty() ? "" : ">") + kRoles.at(slot) + "." + g->Name;
        }
      }
    }
    if (wire->Style == PenStyle::Dashed) text += " dashed";
    wires.push_back(text);
  }
  return wires;
}

// The captions of the occupied connector slots, by role.
std::map<std::string, std::string> Connectors(const WiringDiagram& d) {
  // Keyed by role letter, so iteration runs in letter order, not slot order.
  // WhatIsMissingIsNotDrawn relies on this when it sorts its expected roles.
  std::map<std::string, std::string> ports;
  for (int slot = 0; slot < WiringDiagram::kSlots; ++slot) {
    if (d.Ports[slot]) ports[kRoles.at(slot)] = d.Ports[slot]->Name;
  }
  return ports;
}

// The diagram is filled in place inside a heap object and handed back by pointer. It is never
// copied or moved after BuildWiringDiagram fills it.
struct Built {
  WiringDiagram diagram;
  bool converter = false;
};

std::unique_ptr<Built> Build(const WiringChoice& choice) {
  auto built = std::make_unique<Built>();
  // The return value is recorded as whether the choice needed the converter pair.
  built->converter = BuildWiringDiagram(choice, kWidth, built->diagram);
  return built;
}

TEST(WiringCatalogue, G27WithSpt942UsesItsAuxiliarySource) {
  auto b = Build({"G27", "RS232 порт1", "СПТ-942", "RS232"});
  const auto& d = b->diagram;
  EXPECT_FALSE(b->converter);
  EXPECT_EQ(Connectors(d), (std::map<std::string, std::string>{{"D", "G27\nRS232"},
                                                               {"A", "Доп.\nист.\nG27"},
                                                               {"V", "+12V"},
                                                               {"M", "DB9\nRS232"},
                                                               {"T", "Клемма\nприбора"}}));
  // Left column: the port, the auxiliary source below it, the +12 V below that.
  EXPECT_EQ(d.Ports[kAuxSlot]->Y, 4 * 24 + 20);
  // The aux source sits at 116 = 10 + 96 (four device rows) + 10. The +12 V sits at 198 = 10 + 96
  // + 10 + 72 (three aux rows) + 10.
  EXPECT_EQ(d.Ports[kPowerSlot]->Y, 4 * 24 + 3 * 24 + 30);
  EXPECT_EQ(d.Ports[kAuxSlot]->X, 10);
  // Meter-side ports are anchored at their outer right edge and extend leftwards.
  EXPECT_EQ(d.Ports[kMeterSlot]->X, kWidth - 10);
  // The terminal block starts under the nine-row meter: 10 + 216 + 10 = 236.
  EXPECT_EQ(d.Ports[kTerminalSlot]->Y, 9 * 24 + 20);
  // "M.(PWR)>M.PWR" runs between two pins of the same meter connector.
  EXPECT_EQ(Wires(d), (std::vector<std::string>{
                          "D.TX>M.RX>T.RX", "D.RX>M.TX>T.TX", "M.(PWR)>M.PWR dashed", "D.GND>A.-5V dashed",
                          "A.+5V>V.+ dashed", "A.-5V>M.GND>T.GND", "A.+5V>T.PWR>M.PWR"}));
  EXPECT_EQ(d.Wires[1]->Lane, 10);
  EXPECT_EQ(d.Wires[6]->Lane, 30);
  EXPECT_EQ(d.Wires[6]->Color, kRed);
  // The right column gives 10 + 216 + 10 + 96 + 10 = 342 and sets the height.
  EXPECT_EQ(d.Height(), 10 + 9 * 24 + 10 + 4 * 24 + 10);  // the meter and its terminal block
}

TEST(WiringCatalogue, Rs485DeviceToRs232MeterGoesThroughTheConverter) {
  auto b = Build({"G14", "RS485 (RJ45)", "ТеРОСС", "RS232"});
  const auto& d = b->diagram;
  EXPECT_TRUE(b->converter);
  EXPECT_EQ(Connectors(d), (std::map<std::string, std::string>{
                               {"D", "RJ45\nRS485"}, {"C1", "RJ45\nRS485"}, {"C2", "RJ45\nRS232"}, {"M", "DB9\nRS232"}}));
  // C1 is drawn as a meter-side port, so it faces the device. C2 is drawn as a device-side port,
  // so it faces the meter.
  EXPECT_EQ(d.Ports[kConverterInSlot]->X, kWidth / 2 - 3);
  EXPECT_EQ(d.Ports[kConverterInSlot]->PortSide, Side::Meter);
  EXPECT_EQ(d.Ports[kConverterOutSlot]->X, kWidth / 2 + 3);
  EXPECT_EQ(d.Ports[kConverterOutSlot]->PortSide, Side::Device);
  EXPECT_EQ(Wires(d), (std::vector<std::string>{"D.A>C1.A", "D.B>C1.B", "D.GND>C1.GND", "D.VCC>C1.VCC", "C2.RX>M.RX",
                                                "C2.TX>M.TX", "C2.GND>M.GND"}));
  // An RS232 device with an RS485 meter turns the converter round.
  auto km = Build({"Enfora1318", "RS232 (DB9)", "КМ-5(РМ-5)", "RS485"});
  // The interfaces of C1 and C2 swap, so C1 still takes the device's interface (RS232) and C2
  // gives the meter's (RS485).
  EXPECT_TRUE(km->converter);
  EXPECT_EQ(km->diagram.Ports[kConverterInSlot]->Name, "RJ45\nRS232");
  EXPECT_EQ(km->diagram.Ports[kConverterOutSlot]->Name, "RJ45\nRS485");
}

TEST(WiringCatalogue, PcCrossesDataAndHandshakeToTheVkt) {
  auto b = Build({"ПК", "RS232 (DB9)", "ВКТ-7", "RS232"});
  // The +12V connector appears even though no wire in the expected list reaches it.
  EXPECT_EQ(Connectors(b->diagram),
            (std::map<std::string, std::string>{{"D", "DB9\nRS232"}, {"V", "+12V"}, {"M", "DB9\nRS232"}}));
  // TX/RX and RTS/CTS are crossed pairwise, and GND runs straight through.
  EXPECT_EQ(Wires(b->diagram), (std::vector<std::string>{"D.TX>M.RX", "D.RX>M.TX", "D.GND>M.GND", "D.RTS>M.CTS",
                                                         "D.CTS>M.RTS"}));
}

TEST(WiringCatalogue, WhatIsMissingIsNotDrawn) {
  struct Case {
    const char* what;
    WiringChoice choice;
    std::vector<std::string> roles;
  };
  // Every case must end with no wire and no converter, even "ТЭМ-104 on RS232", which still draws
  // D, M and T.
  const Case cases[] = {
      // The meter's interface is not chosen yet: no meter connector, no wires to it.
      {"ТЭМ-104 without its interface", {"G14", "RS232 (DB9)", "ТЭМ-104", ""}, {"D"}},
      {"ТЭМ-104 on RS232", {"G14", "RS232 (DB9)", "ТЭМ-104", "RS232"}, {"D", "M", "T"}},
      // A device chosen without its interface has no connector, so no wire.
      {"device without its interface", {"G14", "", "ТеРОСС", "RS232"}, {"M"}},
      {"meter without a definition", {"G27", "RS232 порт1", "СКМ-2", ""}, {"D"}},
      {"nothing chosen", {"", "", "", ""}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = Build(c.choice);
    std::vector<std::string> roles;
    // Connectors iterates in role-letter order, hence the sort of the expected list below.
    for (const auto& [role, caption] : Connectors(b->diagram)) roles.push_back(role);
    std::vector<std::string> expected = c.roles;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(roles, expected);
    EXPECT_EQ(b->diagram.WireCount(), 0);
    EXPECT_FALSE(b->converter);
  }
}

TEST(WiringCatalogue, Km5HasAWireForEveryCaseAndNoneToAMissingPin) {
  struct Case {
    WiringChoice choice;
    bool converter;
    std::vector<std::string> wires;
  };
  const std::vector<std::string> converterToMeter{"C2.A>M.A", "C2.B>M.B", "C2.GND>M.GND", "C2.VCC>M.VCC"};
  // The lambda takes its list by value, so each case gets its own copy with the four
  // converter-to-meter wires appended.
  auto with = [&](std::vector<std::string> first) {
    first.insert(first.end(), converterToMeter.begin(), converterToMeter.end());
    return first;
  };
  // Only RS485 device ports go straight to the meter. Every RS232 port goes through the converter,
  // and some RS232 ports also add a dashed VCC. On G27's port 2 the ground pin is named "-".
  const Case cases[] = {
      {{"G14", "RS232 (DB9)", "КМ-5(РМ-5)", "RS485"}, true, with({"D.RX>C1.RX", "D.TX>C1.TX", "D.GND>C1.GND"})},
      {{"CV9", "RS232 (RJ45)", "КМ-5(РМ-5)", "RS485"},
       true,
       with({"D.RX>C1.RX", "D.TX>C1.TX", "D.GND>C1.GND", "D.VCC>C1.VCC dashed"})},
      {{"S52/S54", "RS485 (RJ45)", "КМ-5(РМ-5)", "RS485"}, false, {"D.A>M.A", "D.B>M.B", "D.GND>M.GND"}},
      {{"S52/S54", "RS232 (RJ45)", "КМ-5(РМ-5)", "RS485"},
       true,
       with({"D.TX>C1.RX", "D.RX>C1.TX", "D.GND>C1.GND", "D.VCC>C1.VCC dashed"})},
      {{"G27", "RS232 порт1", "КМ-5(РМ-5)", "RS485"}, true, with({"D.TX>C1.RX", "D.RX>C1.TX", "D.GND>C1.GND"})},
      {{"ПК", "RS232 (DB9)", "КМ-5(РМ-5)", "RS485"}, true, with({"D.TX>C1.RX", "D.RX>C1.TX", "D.GND>C1.GND"})},
      {{"G27", "RS485 порт2", "КМ-5(РМ-5)", "RS485"}, false, {"D.A>M.A", "D.B>M.B", "D.->M.GND"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.device + " " + c.choice.devicePort);
    auto b = Build(c.choice);
    EXPECT_EQ(b->converter, c.converter);
    EXPECT_EQ(Wires(b->diagram), c.wires);
  }
}

TEST(WiringCatalogue, EveryChoiceBuildsWithinItsSlots) {
  // Every device, interface, meter and meter interface: nothing throws, every
  // wire joins pins that are drawn, and every connector lies inside the area.
  for (const std::string& device : DeviceNames()) {
    for (const std::string& port : DeviceInterfaces(device)) {
      for (const std::string& meter : MeterNames()) {
        // The empty meter interface is included, so the not-chosen path is built for every pair as
        // well.
        for (const std::string& meterPort : {std::string(), std::string("RS232"), std::string("RS485")}) {
          auto b = Build({device, port, meter, meterPort});
          for (const auto& wire : b->diagram.Wires) {
            if (!wire) continue;
            // Every wire joins at least two pins, with three segments for each consecutive pair:
            // two stubs and a middle run.
            EXPECT_GE(wire->Groups.size(), 2u);
            EXPECT_EQ(wire->Segments.size(), 3 * (wire->Groups.size() - 1));
          }
          // Only upper bounds are checked for Y.
          for (const TElement* e : b->diagram.DrawOrder()) {
            EXPECT_GE(std::min(e->X1, e->X2), 0) << device << " " << meter;
            EXPECT_LE(std::max(e->X1, e->X2), kWidth) << device << " " << meter;
            EXPECT_LE(std::max(e->Y1, e->Y2), b->diagram.Height());
          }
        }
      }
    }
  }
}

TEST(WiringCatalogue, MeterInterfaceRules) {
  // "Прочее" has no interfaces, so the exhaustive loop above builds nothing for it.
  EXPECT_EQ(MeterNames().size(), 41u);
  EXPECT_EQ(MeterNames().back(), "\"ТОЛВА\" S52/S54");
  EXPECT_EQ(FixedInterfaceOf("СПТ-942"), "RS232");
  EXPECT_EQ(FixedInterfaceOf("\"ТОЛВА\" S52/S54"), "RS232");
  EXPECT_EQ(FixedInterfaceOf("КМ-5(РМ-5)"), "RS485");
  EXPECT_EQ(InterfaceRuleOf("ЕК270"), MeterInterfaceRule::UserChooses);
  EXPECT_EQ(InterfaceRuleOf("СКМ-2"), MeterInterfaceRule::Free);
  EXPECT_EQ(DeviceInterfaces("G14").size(), 3u);
  EXPECT_TRUE(DeviceInterfaces("Прочее").empty());
}

}  // namespace
}  // namespace tolva::wiring
