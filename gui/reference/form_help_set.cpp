/*
 * Builds the modem set-up guide window: a tab widget with three pages, each holding one read-only,
 * word-wrapped text view filled from the guide texts, with the G27Nano page reusing the G27 text.
 * The window takes its size from its layout and opens on the G27Nano tab. ShowGuide shows it
 * without blocking, centres it on its screen only when it was hidden, and always brings it to the
 * front.
 */
#include "gui/reference/form_help_set.h"

#include <QVBoxLayout>

#include "gui/reference/form_help_speed.h"
#include "gui/reference/setup_guide_texts.h"
#include "gui/widget_text.h"

namespace tolva::ui {

namespace {

constexpr int kMemoWidth = 620;
constexpr int kMemoHeight = 440;

// Memo also installs the page's layout, so each page must be passed only once; a widget accepts a
// single layout.
QPlainTextEdit* Memo(QWidget* sheet, const char* name, const char* text) {
  auto* memo = Named(new QPlainTextEdit(sheet), name);
  memo->setReadOnly(true);
  memo->setPlainText(U(text));
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // This minimum, through the fixed-size layout below, fixes the window at about 620 by 440 pixels
  // plus tab and margin space.
  memo->setMinimumSize(kMemoWidth, kMemoHeight);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(memo);
  return memo;
}

}  // namespace

TfHelpSet::TfHelpSet(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("fHelpSet");
  setWindowTitle(U("Спавка: порядок настройки устройств"));
  SetPanelFont(this);

  PageControl1 = Named(new QTabWidget(this), "PageControl1");
  tsG14 = Named(new QWidget, "tsG14");
  tsG27 = Named(new QWidget, "tsG27");
  tsG27Nano = Named(new QWidget, "tsG27Nano");
  mSetG14 = Memo(tsG14, "mSetG14", kSetupGuideG14);
  mSetG27 = Memo(tsG27, "mSetG27", kSetupGuideG27);
  mSetG27Nano = Memo(tsG27Nano, "mSetG27Nano", kSetupGuideG27);
  PageControl1->addTab(tsG14, U("Настройка G14/Enfora1318"));
  PageControl1->addTab(tsG27, U("Настройка G27"));
  PageControl1->addTab(tsG27Nano, U("Настройка G27Nano"));
  PageControl1->setCurrentWidget(tsG27Nano);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(PageControl1);
  // SetFixedSize pins the window to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfHelpSet::ShowGuide() {
  if (!isVisible()) {
    show();
    // A null owner makes CentreOn use the available area of the window's own screen.
    CentreOn(this, nullptr);
  }
  raise();
  activateWindow();
}

}  // namespace tolva::ui
