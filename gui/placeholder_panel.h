#pragma once
// The panel of a family whose settings the program cannot edit yet: it keeps
// the family's place (and control names) in the window and says so plainly.

#include <QGroupBox>
#include <QLabel>

#include "gui/device_panel.h"

namespace tolva {

inline constexpr const char* kNotSupportedYet = "Настройка этой модели пока не поддерживается";

// The names a family's panel and its controls carry.
struct PlaceholderNames {
  const char* panel;        // e.g. "TFrameT75"
  const char* mainBox;      // e.g. "pT75"
  const char* readButton;   // e.g. "bReadSetT75"
  const char* writeButton;  // e.g. "bWriteSetT75"
};

class PlaceholderPanel : public DevicePanel {
  Q_OBJECT
 public:
  PlaceholderPanel(PanelHost& host, QWidget* parent, const PlaceholderNames& names);
  // Nothing to clear, and nothing to enable: no operation can be started here.
  void ResetPanel() override {}

  QLabel* Notice() const { return notice_; }

 private:
  QGroupBox* mainBox_;
  QLabel* notice_;
};

}  // namespace tolva
