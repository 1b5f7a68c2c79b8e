#pragma once
// A meter port as the modem panels show it: the meter list (the preset
// table, ending with "Расширенные настройки") and the four line-parameter
// lists, which only that last item opens.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <functional>
#include <string>

#include "core/settings/port_line.h"

namespace tolva::ui {

struct PortLists {
  QComboBox* device = nullptr;
  QComboBox* speed = nullptr;
  QComboBox* bits = nullptr;
  QComboBox* stop = nullptr;
  QComboBox* parity = nullptr;
};

// One port of a two-port panel: its box, caption and the lists' captions.
struct PortControls : PortLists {
  QFrame* box = nullptr;       // pSetPortN
  QLabel* caption = nullptr;   // lSetPortN
  QFrame* otherBox = nullptr;  // pOtherSetPortN
  QLabel* lSpeed = nullptr;
  QLabel* lBit = nullptr;
  QLabel* lStopBit = nullptr;
  QLabel* lParity = nullptr;
};

// Builds port n's box in parent: its caption, its meter list (the prompt
// item only, in italics; port 2's closed) and the closed line lists. Every
// control is named by its stem, n and suffix ("sSpeed" "1" "G27").
QFrame* BuildPortControls(PortControls& port, int n, const std::string& suffix, QWidget* parent);

void SetLineListsEnabled(const PortLists& port, bool enabled);
// The meter list and the line lists.
void SetPortListsEnabled(const PortLists& port, bool enabled);
// Nothing shown, the meter list at its prompt, the line lists closed.
void ClearPortLists(const PortLists& port);
// The preset's line; an index outside the table shows preset 0's.
void ShowPresetLine(const PortLists& port, int presetIndex);
// A line as a read found it; a value the lists lack shows no selection.
void ShowLine(const PortLists& port, int speed, int dataBits, const std::string& parity, int stopBits);
// The meter list's choice taken: the chosen preset's line, or for the last
// item what showRead shows (the read's line); the line lists open only for
// that item. True when the port can be written: a meter chosen, a COM port
// (havePort) and every line list set; caption, when given, is enabled so.
bool TakeMeterChoice(const PortLists& port, bool havePort, QLabel* caption, const std::function<void()>& showRead);

// What the lists show when a write starts.
MeterPortChoice ChoiceOf(const PortLists& port);

}  // namespace tolva::ui
