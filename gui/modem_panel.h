#pragma once
// What the modem panels share (the G27 family, the G27X, the T75 and the
// ASSV030 in its core mode): a read that keeps the link and a write that is
// never cut short, each in its own slot; the settings-file menu behind its
// picture; and the message boxes, which tests replace.

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <functional>
#include <tuple>
#include <utility>

#include "core/ops/worker_slot.h"
#include "gui/device_panel.h"
#include "gui/settings_file_menu.h"

namespace tolva {

class ModemPanel : public DevicePanel {
  Q_OBJECT
 public:
  ModemPanel(PanelHost& host, QWidget* parent);

  // A running read is stopped; a write runs on to its end, then the continuation runs.
  bool StopWorker(bool force, std::function<void()> continuation) override;
  bool HasWorker() const override;

  // Shows a message box (tests replace it).
  MessageBoxShow ShowMessageBox;

 protected:
  // The panel (named panelName, in the panels' font) filled by the group
  // box boxName, which holds all its controls in columns.
  struct Frame {
    QGroupBox* box;
    QHBoxLayout* columns;
  };
  Frame BuildFrame(const char* panelName, const char* boxName);
  // The read-only serial number and firmware version below the port column,
  // with their captions, each named as given.
  struct IdentityNames {
    const char* serialCaption;
    const char* serial;
    const char* versionCaption;
    const char* version;
  };
  void BuildIdentity(QBoxLayout* column, const IdentityNames& names, QLabel*& serialCaption, QLineEdit*& serial,
                     QLabel*& versionCaption, QLineEdit*& version);
  // The read and write buttons, both off until a port is chosen and something changed.
  std::pair<QPushButton*, QPushButton*> BuildReadWriteButtons(const char* readName, const char* writeName,
                                                              QWidget* parent);

  // The settings-file menu and its three commands, each named as given.
  struct FileMenuNames {
    const char* menu;
    const char* save;
    const char* load;
    const char* previous;
  };
  void BuildFileMenu(const FileMenuNames& names, QMenu*& menu, QAction*& save, QAction*& load, QAction*& previous);
  // The picture that opens the file menu where it is pressed.
  QLabel* BuildMenuPicture(const char* name, QWidget* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The family clears the panel and locks it for a read.
  virtual void PrepareForRead() = 0;
  // A read from the panel's button waits for the device's banner with the
  // restart dialog shown; after the automatic model switch (afterSwitch) it
  // does not wait a second time and stops a living operation without waiting.
  void StartRead(bool afterSwitch, std::function<void()> handler, const std::function<Worker*()>& make);

  WorkerSlot readSlot_;   // ReadThread
  WorkerSlot writeSlot_;  // WriteThread

 private:
  QMenu* fileMenu_ = nullptr;
  QLabel* menuPicture_ = nullptr;
};

}  // namespace tolva
