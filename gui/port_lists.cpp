/*
 * Builds and drives one meter port's lists. BuildPortControls creates the named box with a meter
 * list and four closed line lists. TakeMeterChoice reacts to the meter list: a preset item fills
 * the line lists from PresetTable, and the last item hands the filling to showRead and opens the
 * lists for editing. ClearPortLists and ShowLine reset or fill the lists, and ChoiceOf reads back
 * what a write needs.
 */
#include "gui/port_lists.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <array>
#include <initializer_list>

#include "core/settings/port_codes.h"
#include "core/settings/presets.h"
#include "gui/panel_controls.h"
#include "gui/widget_text.h"

namespace tolva::ui {

namespace {
// The four line lists in one fixed order, so each loop over them reaches all four.
std::array<QComboBox*, 4> LineLists(const PortLists& port) { return {port.speed, port.bits, port.stop, port.parity}; }
}  // namespace

QFrame* BuildPortControls(PortControls& port, int n, const std::string& suffix, QWidget* parent) {
  // Only n 1 counts as port 1; any other n gets port 2's caption and prompt, and its meter list
  // starts disabled.
  const bool first = n == 1;
  // For example, n 1 and suffix "G27" give "1G27", so the speed list is named "sSpeed1G27".
  const std::string ns = std::to_string(n) + suffix;
  port.box = Box("pSetPort" + ns, parent);
  auto* layout = new QVBoxLayout(port.box);
  port.caption = Caption("lSetPort" + ns, first ? "Настройки 1-го порта:" : "Настройки 2-го порта:", port.box);
  port.device = Named(new QComboBox(port.box), ("sDevice" + ns).c_str());
  port.device->addItem(U(first ? kMeterPrompt : "Нажмите для выбора прибора учета:"));
  port.device->setCurrentIndex(0);
  // Done while the list is new and unmeasured, as ItaliciseNewList requires.
  ItaliciseNewList(port.device);
  layout->addWidget(port.caption);
  layout->addWidget(port.device);

  port.otherBox = Box("pOtherSetPort" + ns, port.box);
  auto* grid = new QGridLayout(port.otherBox);
  auto addList = [&](int row, QLabel*& label, const char* labelStem, const char* text, const char* listStem,
                     std::initializer_list<const char*> items) {
    label = Caption(labelStem + ns, text, port.otherBox);
    grid->addWidget(label, row, 0);
    QComboBox* list = List(listStem + ns, items, port.otherBox);
    grid->addWidget(list, row, 1);
    // Every line list starts disabled; only TakeMeterChoice with the last meter item opens them.
    list->setEnabled(false);
    return list;
  };
  port.speed = addList(0, port.lSpeed, "lSpeed", "Скорость передачи", "sSpeed",
                       {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  port.bits = addList(1, port.lBit, "lBit", "Биты данных", "sBit", {"7", "8"});
  port.stop = addList(2, port.lStopBit, "lStopBit", "Стоп биты", "sStopBit", {"1", "2"});
  port.parity = addList(3, port.lParity, "lParity", "Чётность", "sParity", {"None", "Odd", "Even"});
  layout->addWidget(port.otherBox);
  if (!first) port.device->setEnabled(false);
  return port.box;
}

void SetLineListsEnabled(const PortLists& port, bool enabled) {
  for (QComboBox* list : LineLists(port)) list->setEnabled(enabled);
}

void SetPortListsEnabled(const PortLists& port, bool enabled) {
  port.device->setEnabled(enabled);
  SetLineListsEnabled(port, enabled);
}

void ClearPortLists(const PortLists& port) {
  for (QComboBox* list : LineLists(port)) list->setCurrentIndex(-1);
  // Item 0 is the prompt, so this returns the meter list to it.
  port.device->setCurrentIndex(0);
  SetLineListsEnabled(port, false);
}

void ShowPresetLine(const PortLists& port, int presetIndex) {
  // An index of -1, or kPresetCapacity and above, falls back to preset 0.
  if (presetIndex < 0 || presetIndex >= kPresetCapacity) presetIndex = 0;
  const TStructSetDevice& preset = PresetTable[presetIndex];
  // The preset's codes are used directly as list indices, so they must follow the item order built
  // in BuildPortControls.
  port.speed->setCurrentIndex(preset.speedCode);
  port.bits->setCurrentIndex(preset.dataBitsCode);
  port.stop->setCurrentIndex(preset.stopBitsCode);
  port.parity->setCurrentIndex(preset.parityCode);
}

void ShowLine(const PortLists& port, int speed, int dataBits, const std::string& parity, int stopBits) {
  port.speed->setCurrentIndex(SpeedToIndex(speed));
  port.bits->setCurrentIndex(BitsToIndex(dataBits));
  port.parity->setCurrentIndex(ParityToIndex(parity));
  port.stop->setCurrentIndex(StopToIndex(stopBits));
}

bool TakeMeterChoice(const PortLists& port, bool havePort, QLabel* caption, const std::function<void()>& showRead) {
  const int i = port.device->currentIndex();
  const bool manual = i == port.device->count() - 1;
  if (manual) {
    showRead();
  } else {
    // Meter item i takes preset i, so the prompt at index 0 shows preset 0's line.
    ShowPresetLine(port, i);
  }
  bool listsSet = true;
  // A list still at -1, for example after ShowLine met a value it lacks, makes the port
  // unwritable.
  for (QComboBox* list : LineLists(port)) listsSet = listsSet && list->currentIndex() >= 0;
  // i > 0 rules out the prompt at index 0.
  const bool valid = i > 0 && havePort && listsSet;
  if (caption != nullptr) caption->setEnabled(valid);
  SetLineListsEnabled(port, manual);
  return valid;
}

MeterPortChoice ChoiceOf(const PortLists& port) {
  MeterPortChoice out;
  // The speed is kept as its shown text, while the other three are kept as indices.
  out.speedText = port.speed->currentIndex() >= 0 ? S(port.speed->currentText()) : std::string();
  out.bitsIndex = port.bits->currentIndex();
  out.parityIndex = port.parity->currentIndex();
  out.stopIndex = port.stop->currentIndex();
  out.meterIndex = port.device->currentIndex();
  // Same test as TakeMeterChoice: the last meter item means manual.
  out.manual = port.device->currentIndex() == port.device->count() - 1;
  return out;
}

}  // namespace tolva::ui
