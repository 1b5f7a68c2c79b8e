/*
 * Provides the meter serial-settings reference window and CentreOn, which the other reference
 * windows share. The constructor fixes the window at 701 by 466 pixels and builds a read-only
 * five-column table with fixed column widths, a styled header and a row height derived from the
 * 13-pixel serif font. FillFromPresets converts the preset table into rows through
 * SpeedReferenceRows and passes each one to AddRow. AddRow skips a meter whose name already
 * appears in the first column, so repeated fills add nothing twice.
 */
#include "gui/reference/form_help_speed.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

#include "core/settings/presets.h"
#include "gui/widget_text.h"

namespace tolva::ui {

namespace {
constexpr int kWidth = 701;
constexpr int kHeight = 466;
// Five widths for the five columns, summing to 680 of the window's 701 pixels.
constexpr int kColumnWidths[] = {200, 120, 120, 120, 120};
}  // namespace

void CentreOn(QWidget* window, QWidget* over) {
  // Priority: a visible over's frame, then the window's screen's available area, then an empty
  // rectangle, which cancels the move.
  const QRect area = over != nullptr && over->isVisible() ? over->frameGeometry()
                                                          : (window->screen() ? window->screen()->availableGeometry()
                                                                              : QRect());
  if (area.isEmpty()) return;
  QRect frame = window->frameGeometry();
  // moveCenter keeps the frame's size and shifts only its position.
  frame.moveCenter(area.center());
  window->move(frame.topLeft());
}

TfHelpSpeed::TfHelpSpeed(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("fHelpSpeed");
  setWindowTitle(U("Справка: скорости обмена приборов учета"));
  setFixedSize(kWidth, kHeight);

  sgHelpSpeed = Named(new QTableWidget(0, 5, this), "sgHelpSpeed");
  const QFont font = SerifFont(13);
  sgHelpSpeed->setFont(font);
  sgHelpSpeed->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgHelpSpeed->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgHelpSpeed->setSelectionMode(QAbstractItemView::SingleSelection);
  sgHelpSpeed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sgHelpSpeed->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  sgHelpSpeed->verticalHeader()->hide();
  sgHelpSpeed->setWordWrap(false);
  // The title row: centred titles on the inactive window colour.
  QStringList titles;
  for (const std::string& title : SpeedReferenceTitles()) titles << Q(title);
  sgHelpSpeed->setHorizontalHeaderLabels(titles);
  QHeaderView* header = sgHelpSpeed->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignCenter);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setHighlightSections(false);
  const QColor titleColour = palette().color(QPalette::Inactive, QPalette::Window);
  // name() gives the colour as a #rrggbb string, which is the form a style sheet accepts.
  header->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; border: 1px solid #a0a0a0; }")
                            .arg(titleColour.name()));
  // The bound 5 must match both the table's column count and kColumnWidths' length.
  for (int column = 0; column < 5; ++column) sgHelpSpeed->setColumnWidth(column, kColumnWidths[column]);
  // Rows are the font's line height plus 6 pixels, e.g. a 15-pixel line gives 21-pixel rows.
  sgHelpSpeed->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sgHelpSpeed);
}

void TfHelpSpeed::AddRow(const SpeedReferenceRow& row) {
  const QString name = Q(row.name);
  // A linear scan of the first column by exact text; meters that differ only in case count as
  // distinct.
  for (int r = 0; r < sgHelpSpeed->rowCount(); ++r) {
    const QTableWidgetItem* cell = sgHelpSpeed->item(r, 0);
    if (cell != nullptr && cell->text() == name) return;
  }
  const int r = sgHelpSpeed->rowCount();
  sgHelpSpeed->insertRow(r);
  const std::string cells[] = {row.name, row.speed, row.dataBits, row.stopBits, row.parity};
  // The table takes ownership of each new item; the cells follow the column order name, speed,
  // data bits, stop bits, parity.
  for (int column = 0; column < 5; ++column) sgHelpSpeed->setItem(r, column, new QTableWidgetItem(Q(cells[column])));
}

void TfHelpSpeed::FillFromPresets() {
  for (const SpeedReferenceRow& row : SpeedReferenceRows(PresetTable, PresetCount)) AddRow(row);
}

void TfHelpSpeed::ShowCentredOn(QWidget* window) {
  if (!isVisible()) {
    show();
    CentreOn(this, window);
  }
  raise();
  activateWindow();
}

}  // namespace tolva::ui
