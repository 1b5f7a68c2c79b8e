// Building the controls of the G14 panel.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/settings/presets.h"
#include "devices/g14/signal_text.h"
#include "devices/g14/ui/frame_g14.h"
#include "devices/g14/ui/registration_pictures.h"
#include "gui/panel_controls.h"
#include "gui/widget_text.h"

namespace tolva {

namespace {

using ui::Named;
using ui::U;


// Each list starts empty (-1) and disabled, so VerifyChangePort counts it as unset until a preset
// or a read fills it.
QComboBox* MakeList(const char* name, const QStringList& items, QWidget* parent) {
  auto* list = Named(new QComboBox(parent), name);
  list->addItems(items);
  list->setCurrentIndex(-1);
  list->setEnabled(false);
  return list;
}

QLabel* MakeLabel(const char* name, const char* caption, QWidget* parent) {
  return Named(new QLabel(U(caption), parent), name);
}

QPushButton* MakeButton(const char* name, const char* caption, bool enabled, QWidget* parent) {
  auto* button = Named(new QPushButton(U(caption), parent), name);
  button->setEnabled(enabled);
  return button;
}

// Copies the widget's own font, so only the italic flag changes.
void Italicise(QWidget* widget) {
  QFont italic = widget->font();
  italic.setItalic(true);
  widget->setFont(italic);
}

QLabel* MakeTitle(const char* name, const char* caption, QWidget* parent) {
  QLabel* title = MakeLabel(name, caption, parent);
  Italicise(title);
  return title;
}

// Boxes start disabled; ResetPanel keeps the setup and signal boxes closed and ShowReadResult
// opens them.
QFrame* MakeBox(const char* name, QWidget* parent) {
  auto* box = Named(new QFrame(parent), name);
  box->setFrameStyle(QFrame::Panel | QFrame::Raised);
  box->setEnabled(false);
  return box;
}

// A half starts with its italic title, then its box, ...
QVBoxLayout* StartHalf(QWidget* half, const char* titleName, const char* title) {
  // Zero margins keep both halves flush with the outer frame.
  auto* column = new QVBoxLayout(half);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(MakeTitle(titleName, title, half));
  return column;
}

// ... and ends with its two buttons side by side under its box.
void EndWithButtons(QVBoxLayout* column, QPushButton* first, QPushButton* second) {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(first);
  buttons->addWidget(second);
  column->addLayout(buttons);
  // The stretch keeps the title, box and buttons at the top of the column.
  column->addStretch(1);
}

}  // namespace

TFrameG14::TFrameG14(PanelHost& host, QWidget* parent) : DevicePanel(host, parent) {
  setObjectName("TFrameG14");
  ui::SetPanelFont(this);
  // Programming stopped halfway leaves the modem neither old nor new: closing asks.
  WatchWrites(writeThread_, WriteOnClose::EndsAtOnce);
  WatchWrites(fwWriteThread_, WriteOnClose::EndsAtOnce);
  // The default shows a modal box with only an OK button, parented to the panel, and blocks until
  // it is closed.
  ShowMessageBox = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    box.exec();
  };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // pG14_ holds the whole panel; BeginOperation and EndOperation lock and unlock it.
  pG14_ = Named(new QFrame(this), "pG14");
  pG14_->setFrameShape(QFrame::Box);
  outer->addWidget(pG14_);

  auto* halves = new QHBoxLayout(pG14_);
  auto* left = new QWidget(pG14_);
  auto* right = new QWidget(pG14_);
  // Equal stretch factors give the two halves the same width.
  halves->addWidget(left, 1);
  halves->addWidget(right, 1);
  BuildSetupHalf(left);
  BuildSignalHalf(right);
}

void TFrameG14::BuildSetupHalf(QWidget* half) {
  QVBoxLayout* column = StartHalf(half, "Label2", "Настройка модема");
  pSetPortG14_ = MakeBox("pSetPortG14", half);
  column->addWidget(pSetPortG14_);
  auto* box = new QVBoxLayout(pSetPortG14_);
  // The meter list starts with only the prompt; AppendMeterName adds meters after it, and
  // EncoderIndexDevice uses a list index directly as the preset table index.
  sDeviceG14_ = MakeList("sDeviceG14", {U(kMeterPrompt)}, pSetPortG14_);
  sDeviceG14_->setCurrentIndex(0);
  ui::ItaliciseNewList(sDeviceG14_);
  box->addWidget(sDeviceG14_);

  // An unframed box inside the setup box; sDeviceChange and ShowReadResult enable it only for the
  // last meter entry.
  pOtherSetPortG14_ = MakeBox("pOtherSetPortG14", pSetPortG14_);
  pOtherSetPortG14_->setFrameStyle(QFrame::NoFrame);
  box->addWidget(pOtherSetPortG14_);
  auto* lists = new QGridLayout(pOtherSetPortG14_);
  lists->setContentsMargins(0, 0, 0, 0);
  auto addRow = [&](int row, const char* labelName, const char* caption, const char* listName,
                    const QStringList& items) {
    lists->addWidget(MakeLabel(labelName, caption, pOtherSetPortG14_), row, 0);
    QComboBox* list = MakeList(listName, items, pOtherSetPortG14_);
    lists->addWidget(list, row, 1);
    return list;
  };
  // EncoderIndexDevice looks speeds up by text, so each item must be the plain number as
  // QString::number writes it.
  sSpeedG14_ = addRow(0, "lSpeedG14", "Скорость передачи", "sSpeedG14",
                      {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  // Data bits, stop bits and parity are chosen by index from presets and read settings, so item
  // order matters: index 1 here means 8 bits.
  sBitG14_ = addRow(1, "lBitG14", "Биты данных", "sBitG14", {"7", "8"});
  sStopBitG14_ = addRow(2, "lStopBitG14", "Стоп биты", "sStopBitG14", {"1", "2"});
  sParityG14_ = addRow(3, "lParityG14", "Чётность", "sParityG14", {"None", "Odd", "Even"});

  auto* imeiRow = new QHBoxLayout;
  imeiRow->addWidget(MakeLabel("lImeiG14", "Считаный IMEI:", pSetPortG14_));
  eImeiG14_ = Named(new QLineEdit(pSetPortG14_), "eImeiG14");
  // Read-only; only ShowImei writes it.
  eImeiG14_->setReadOnly(true);
  imeiRow->addWidget(eImeiG14_, 1);
  box->addLayout(imeiRow);

  // Both buttons start disabled; VerifyChangePort, EnableControls and ShowReadResult open them.
  bReadSetG14_ = MakeButton("bReadSetG14", "Определить", false, half);
  bWriteSetG14_ = MakeButton("bWriteSetG14", "Записать", false, half);
  EndWithButtons(column, bReadSetG14_, bWriteSetG14_);

  connect(sDeviceG14_, &QComboBox::activated, this, [this] { sDeviceChange(); });
  connect(bReadSetG14_, &QPushButton::clicked, this, [this] { bReadSetG14Click(); });
  connect(bWriteSetG14_, &QPushButton::clicked, this, [this] { bWriteSetG14Click(); });
}

void TFrameG14::BuildSignalHalf(QWidget* half) {
  QVBoxLayout* column = StartHalf(half, "Label1", "Проверка сигнала");
  pSingalG14_ = MakeBox("pSingalG14", half);
  column->addWidget(pSingalG14_);
  auto* grid = new QGridLayout(pSingalG14_);
  lOperatorG14_ = MakeLabel("lOperatorG14", kOperatorCaption, pSingalG14_);
  grid->addWidget(lOperatorG14_, 0, 0, 1, 2);

  iRegistrationG14_ = Named(new QLabel(pSingalG14_), "iRegistrationG14");
  iRegistrationG14_->setFixedSize(100, 50);
  iRegistrationG14_->setScaledContents(true);  // drawn stretched
  // A fixed 100×50 box whose picture is stretched to fit, spanning the four rows beside the bars.
  grid->addWidget(iRegistrationG14_, 1, 0, 4, 1);

  lSignalLevelG14_ = MakeLabel("lSignalLevelG14", kSignalLevelCaption, pSingalG14_);
  pbSignalLevelG14_ = Named(new QProgressBar(pSingalG14_), "pbSignalLevelG14");
  // 0..32 matches the 1/32 step of SignalLevelText, so a full bar reads 100%.
  pbSignalLevelG14_->setRange(0, 32);
  lSignalErrorsG14_ = MakeLabel("lSignalErrorsG14", kSignalErrorsCaption, pSingalG14_);
  pbSignalErrorsG14_ = Named(new QProgressBar(pSingalG14_), "pbSignalErrorsG14");
  // 0..7 matches the division by 7 in SignalErrorsText.
  pbSignalErrorsG14_->setRange(0, 7);
  for (QProgressBar* bar : {pbSignalLevelG14_, pbSignalErrorsG14_}) {
    bar->setValue(0);
    // The bars hide their own text; the labels above them carry the percentages.
    bar->setTextVisible(false);
  }
  grid->addWidget(lSignalLevelG14_, 1, 1);
  grid->addWidget(pbSignalLevelG14_, 2, 1);
  grid->addWidget(lSignalErrorsG14_, 3, 1);
  grid->addWidget(pbSignalErrorsG14_, 4, 1);

  auto* ipRow = new QHBoxLayout;
  ipRow->addWidget(MakeLabel("lIpAddressG14", "IP-адрес:", pSingalG14_));
  eIpAddressG14_ = Named(new QLineEdit(pSingalG14_), "eIpAddressG14");
  ipRow->addWidget(eIpAddressG14_, 1);
  // Enabled from the start, but it sits inside pSingalG14_, which stays disabled until opened.
  bClearIpG14_ = MakeButton("bClearIpG14", "Очистить", true, pSingalG14_);
  ipRow->addWidget(bClearIpG14_);
  grid->addLayout(ipRow, 5, 0, 1, 2);

  bSignalDiagStartG14_ = MakeButton("bSignalDiagStartG14", "Проверка сигнала", false, half);
  bSignalDiagStopG14_ = MakeButton("bSignalDiagStopG14", "Остановить проверку", false, half);
  EndWithButtons(column, bSignalDiagStartG14_, bSignalDiagStopG14_);

  connect(bClearIpG14_, &QPushButton::clicked, this, [this] { bClearIpG14Click(); });
  connect(bSignalDiagStartG14_, &QPushButton::clicked, this, [this] { bSignalDiagStartG14Click(); });
  connect(bSignalDiagStopG14_, &QPushButton::clicked, this, [this] { bSignalDiagStopG14Click(); });
}

const QPixmap& TFrameG14::RegistrationPicture(bool registered) {
  // Slot 1 holds the registered picture, slot 0 the unregistered one.
  QPixmap& picture = ImageList1[registered ? 1 : 0];
  // Each picture is drawn once and cached; later calls return the same pixmap.
  if (picture.isNull()) picture = DrawRegistrationPicture(registered);
  return picture;
}

// Each name goes after the prompt; the last one added is the item ShowReadResult selects.
void TFrameG14::AppendMeterName(const std::string& name) { sDeviceG14_->addItem(QString::fromStdString(name)); }

}  // namespace tolva
