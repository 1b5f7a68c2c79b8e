#pragma once
// TfHelpSet: the set-up guide for the G14/Enfora 1318, G27 and G27Nano modems.

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QWidget>

namespace tolva::ui {

class TfHelpSet : public QWidget {
  Q_OBJECT
 public:
  explicit TfHelpSet(QWidget* owner = nullptr);

  // Shows the window without blocking, centred on the desktop.
  void ShowGuide();

  QTabWidget* PageControl1 = nullptr;
  QWidget* tsG14 = nullptr;
  QWidget* tsG27 = nullptr;
  QWidget* tsG27Nano = nullptr;
  QPlainTextEdit* mSetG14 = nullptr;
  QPlainTextEdit* mSetG27 = nullptr;
  QPlainTextEdit* mSetG27Nano = nullptr;
};

}  // namespace tolva::ui
