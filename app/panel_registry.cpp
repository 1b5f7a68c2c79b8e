/*
 * Holds the single table of settings panels. Each entry pairs a family name with its role bits,
 * the models whose menu choice shows it and a factory. Every factory is an instance of one
 * template that builds the panel class with the window as its host.
 */
#include "app/panel_registry.h"

#include "devices/assv030/ui/frame_assv030.h"
#include "devices/d246/ui/frame_d246.h"
#include "devices/g14/ui/frame_g14.h"
#include "devices/g27/ui/frame_g27.h"
#include "devices/g27x/ui/frame_g27x.h"
#include "devices/switch/ui/frame_s54.h"
#include "devices/t75/ui/frame_t75.h"

namespace tolva {

namespace {

// Turns each panel class into a function of host and parent, so every entry's make has one
// signature.
template <typename Panel>
DevicePanel* Make(PanelHost& host, QWidget* parent) {
  return new Panel(host, parent);
}

}  // namespace

const std::vector<PanelEntry>& PanelRegistry() {
  // Built once, on the first call, and shared by every caller. D246 has no role bits, so
  // role-based window handling passes it by.
  static const std::vector<PanelEntry> panels = {
      {"S54", kPortControls | kMeterLists, {Model::S54}, Make<TFrameS54>},
      {"G14", kPortControls | kMeterLists, {Model::Enfora1318, Model::G14, Model::Assv030Firmware}, Make<TFrameG14>},
      {"G27", kKeepsLink | kPortControls | kChangeMarks | kMeterLists, {Model::G27, Model::G27Nano, Model::H48},
       Make<TFrameG27>},
      {"G27X", kKeepsLink | kPortControls | kChangeMarks | kMeterLists, {Model::G27X}, Make<TFrameG27X>},
      {"Assv030", kKeepsLink | kPortControls | kChangeMarks | kMeterLists, {Model::Assv030},
       Make<TFrameAssv030>},
      {"T75", kKeepsLink | kPortControls | kChangeMarks | kMeterLists, {Model::T75}, Make<TFrameT75>},
      {"D246", 0, {Model::D246}, Make<TFrameD246>},
  };
  return panels;
}

}  // namespace tolva
