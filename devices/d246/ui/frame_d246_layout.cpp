// The console panel's controls, top to bottom: drivers and log, abonents,
// information and upload, the read button.

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

#include "devices/d246/ui/frame_d246.h"
#include "gui/widget_text.h"

namespace tolva {
namespace {

using ui::Named;
using ui::U;



// An empty read-only table with one column per (title, width) pair; a width of 0 or less keeps the
// default width, as the abonent key column does.
QTableWidget* Grid(const char* name, const std::vector<std::pair<const char*, int>>& columns, QWidget* parent) {
  auto* grid = Named(new QTableWidget(0, static_cast<int>(columns.size()), parent), name);
  QStringList titles;
  for (const auto& column : columns) titles << U(column.first);
  grid->setHorizontalHeaderLabels(titles);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    if (columns[i].second > 0) grid->setColumnWidth(i, columns[i].second);
  }
  // Rows carry no numbers on the left.
  grid->verticalHeader()->hide();
  // Whole-row single selection, matching ChosenRow's use of the current row.
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return grid;
}

// A field the panel fills from Config; the user cannot type in it.
QLineEdit* ReadOnly(const char* name, QWidget* parent) {
  auto* edit = Named(new QLineEdit(parent), name);
  edit->setReadOnly(true);
  return edit;
}

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
  return Named(new QPushButton(U(caption), parent), name);
}

}  // namespace

// Every control sits inside PanelMain_, so disabling that frame for an operation or the editor
// covers all buttons. Grid rows: 0 drivers and log, 1 their buttons, 2 abonents across both
// columns, 3 abonent buttons, 4 information and upload, 5 the read button.
void TFrameD246::BuildLayout() {
  ui::SetPanelFont(this);
  auto* outer = new QVBoxLayout(this);
  // Zero margins let PanelMain_ fill the panel edge to edge.
  outer->setContentsMargins(0, 0, 0, 0);
  PanelMain_ = Named(new QFrame(this), "PanelMain");
  outer->addWidget(PanelMain_);
  auto* main = new QGridLayout(PanelMain_);

  tblDrivers_ = Grid("tblDrivers", {{"Драйвер", 100}, {"Размер, байт", 100}}, PanelMain_);
  tblDrivers_->setFixedWidth(220);
  edtSysLog_ = Named(new QPlainTextEdit(PanelMain_), "edtSysLog");
  edtSysLog_->setReadOnly(true);
  edtSysLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A fixed-pitch font at 13 pixels with wrapping off keeps the log's columns aligned.
  QFont mono(U("Liberation Mono"));
  mono.setPixelSize(13);
  edtSysLog_->setFont(mono);
  main->addWidget(tblDrivers_, 0, 0);
  main->addWidget(edtSysLog_, 0, 1);
  auto* btnDeleteDriver = Button("Удалить драйвер", "btnDeleteDriver", PanelMain_);
  auto* btnSysLog = Button("Системный журнал", "btnSysLog", PanelMain_);
  main->addWidget(btnDeleteDriver, 1, 0);
  main->addWidget(btnSysLog, 1, 1, Qt::AlignLeft);

  tblAbonents_ = Grid("tblAbonents",
                      {{"Абонент", 0}, {"Имя", 200}, {"Драйвер", 100}, {"№ прибора", 100},
                       {"Настройки RS-485", 200}, {"Параметры", 200}},
                      PanelMain_);
  // The abonent grid spans both columns below, so its minimum width sets the panel's minimum
  // width.
  tblAbonents_->setMinimumWidth(900);
  main->addWidget(tblAbonents_, 2, 0, 1, 2);
  auto* abonentButtons = new QHBoxLayout;
  auto* btnAddAbonent = Button("Добавить абонента", "btnAddAbonent", PanelMain_);
  auto* btnDelAbonent = Button("Удалить абонента", "btnDelAbonent", PanelMain_);
  auto* btnEditAbonent = Button("Редактировать абонента", "btnEditAbonent", PanelMain_);
  abonentButtons->addWidget(btnAddAbonent);
  abonentButtons->addWidget(btnDelAbonent);
  abonentButtons->addWidget(btnEditAbonent);
  abonentButtons->addStretch();
  main->addLayout(abonentButtons, 3, 0, 1, 2);

  auto* lower = new QHBoxLayout;
  auto* panelInfo = Named(new QFrame(PanelMain_), "PanelInfo");
  panelInfo->setFrameShape(QFrame::StyledPanel);
  auto* info = new QGridLayout(panelInfo);
  eImeiD246_ = ReadOnly("eImeiD246", panelInfo);
  eVersionD246_ = ReadOnly("eVersionD246", panelInfo);
  edtFreeSpace_ = ReadOnly("edtFreeSpace", panelInfo);
  info->addWidget(Named(new QLabel(U("Серийный номер:"), panelInfo), "lImeiD246"), 0, 0);
  info->addWidget(eImeiD246_, 0, 1);
  info->addWidget(Named(new QLabel(U("Версия прошивки:"), panelInfo), "lVersionD246"), 1, 0);
  info->addWidget(eVersionD246_, 1, 1);
  info->addWidget(Named(new QLabel(U("Свободное место, кБ:"), panelInfo), "lblFreeSpace"), 2, 0);
  info->addWidget(edtFreeSpace_, 2, 1);
  lower->addWidget(panelInfo);

  auto* panelWrite = Named(new QFrame(PanelMain_), "PanelWriteDriver");
  panelWrite->setFrameShape(QFrame::StyledPanel);
  auto* write = new QGridLayout(panelWrite);
  // The name field starts filled and holds at most 8 characters; btnWriteDriverClick still refuses
  // it when empty.
  edtNameDriver_ = Named(new QLineEdit(U("m23x"), panelWrite), "edtNameDriver");
  edtNameDriver_->setMaxLength(8);
  edtFileDriver_ = Named(new QLineEdit(U("drivers/m23x.bin"), panelWrite), "edtFileDriver");
  auto* browse = Named(new QToolButton(panelWrite), "btnBrowseFileDriver");
  browse->setText(U("..."));
  connect(browse, &QToolButton::clicked, this, [this] { BrowseDriverFile(); });
  auto* btnWriteDriver = Button("Записать драйвер", "btnWriteDriver", panelWrite);
  write->addWidget(Named(new QLabel(U("Имя драйвера"), panelWrite), "lblNameDriver"), 0, 0);
  write->addWidget(edtNameDriver_, 0, 1, 1, 2);
  write->addWidget(Named(new QLabel(U("Файл драйвера"), panelWrite), "lblFileDriver"), 1, 0);
  write->addWidget(edtFileDriver_, 1, 1);
  write->addWidget(browse, 1, 2);
  write->addWidget(btnWriteDriver, 2, 1, 1, 2, Qt::AlignRight);
  // Stretch factor 1: the upload frame takes the spare width, the information frame keeps its own.
  lower->addWidget(panelWrite, 1);
  main->addLayout(lower, 4, 0, 1, 2);

  auto* btnReadConfig = Button("Прочитать конфигурацию", "btnReadConfig", PanelMain_);
  main->addWidget(btnReadConfig, 5, 1, Qt::AlignRight);

  // Connected after every control exists; each button calls its click method on this panel.
  connect(btnReadConfig, &QPushButton::clicked, this, [this] { btnReadConfigClick(); });
  connect(btnSysLog, &QPushButton::clicked, this, [this] { btnSysLogClick(); });
  connect(btnDeleteDriver, &QPushButton::clicked, this, [this] { btnDeleteDriverClick(); });
  connect(btnAddAbonent, &QPushButton::clicked, this, [this] { btnAddAbonentClick(); });
  connect(btnEditAbonent, &QPushButton::clicked, this, [this] { btnEditAbonentClick(); });
  connect(btnDelAbonent, &QPushButton::clicked, this, [this] { btnDelAbonentClick(); });
  connect(btnWriteDriver, &QPushButton::clicked, this, [this] { btnWriteDriverClick(); });
}

// The dialog opens at the current path; cancelling returns an empty name and leaves the field as
// it was.
void TFrameD246::BrowseDriverFile() {
  const QString file = QFileDialog::getOpenFileName(this, QString(), edtFileDriver_->text(), U("Binary (*.bin)"));
  if (!file.isEmpty()) edtFileDriver_->setText(file);
}

}  // namespace tolva
