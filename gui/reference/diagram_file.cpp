/*
 * Renders a wiring diagram below a one-line title into memory, as SVG through QSvgGenerator or as
 * PNG through QImage, then writes the bytes to the file in one step. When no Qt application
 * exists, GuiForTheCall makes one for the call, switching to the offscreen platform if no display
 * is set. An existing file with no write bit is refused, and a replaced file gets its old mode
 * back.
 */
#include "gui/reference/diagram_file.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QFileInfo>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cstdio>
#include <memory>

#include "gui/reference/diagram_painter.h"

namespace tolva::ui {

namespace {

// Height of the title strip in pixels; the diagram is drawn below it, so the output is this plus
// the diagram's height.
constexpr int kTitleHeight = 30;
constexpr int kTitlePixels = 14;

// Qt's own notes (a missing runtime directory and the like) are not ours to
// tell a script; its fatal errors still end the program.
void QuietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Critical and fatal messages go to stderr; warnings, debug and info are dropped.
  if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(message));
}

// Scripts run where there is no display: draw offscreen then.
std::unique_ptr<QGuiApplication> GuiForTheCall() {
  // An existing application is used as it is; the null return means nothing is created or
  // destroyed for this call.
  if (QCoreApplication::instance() != nullptr) return nullptr;
  // Offscreen is chosen only when no platform is requested and neither an X nor a Wayland display
  // is set.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qInstallMessageHandler(QuietQtNotes);
  // Static because a Qt application keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "tolva-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

std::string Side(const std::string& name, const std::string& port) {
  // An empty name shows a dash and ignores the port; name "X" with port "" gives "X", and with
  // port "P" gives "X (P)".
  if (name.empty()) return "—";
  return port.empty() ? name : name + " (" + port + ")";
}

void Draw(QPainter& painter, const wiring::WiringDiagram& diagram, const QString& title, int height) {
  // Fills the whole canvas white first, since a new QImage's pixels are not initialised.
  painter.fillRect(0, 0, kDiagramWidth, height, Qt::white);
  QFont font = ElementFont();
  font.setBold(false);
  font.setPixelSize(kTitlePixels);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(10, 0, kDiagramWidth - 20, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
  // Moves the origin down so the diagram's own coordinates start just below the title.
  painter.translate(0, kTitleHeight);
  DrawDiagram(painter, diagram);
}

bool EndsWith(const QString& path, const char* ending) { return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive); }

}  // namespace

std::string DiagramTitle(const wiring::WiringChoice& choice, bool converter) {
  std::string title = Side(choice.device, choice.devicePort) + " — " + Side(choice.meter, choice.meterPort);
  if (converter) title += ", через преобразователь CV9";
  return title;
}

bool WriteWiringDiagramFile(const wiring::WiringChoice& choice, const std::string& path, std::string& error) {
  const QString fileName = QString::fromStdString(path);
  const bool svg = EndsWith(fileName, ".svg");
  // The name is checked before any application is made, so a bad name fails without starting Qt.
  if (!svg && !EndsWith(fileName, ".png")) {
    error = "имя файла должно оканчиваться на .svg или .png: " + path;
    return false;
  }
  // Held until return, so a temporary application also lives through the early error returns and
  // is destroyed at each of them.
  const auto app = GuiForTheCall();

  wiring::WiringDiagram diagram;
  // The result says whether a converter is used; it only changes the title.
  const bool converter = wiring::BuildWiringDiagram(choice, kDiagramWidth, diagram);
  const QString title = QString::fromStdString(DiagramTitle(choice, converter));
  const int height = kTitleHeight + diagram.Height();

  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (svg) {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(kDiagramWidth, height));
    generator.setViewBox(QRect(0, 0, kDiagramWidth, height));
    generator.setResolution(96);
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator)) {
      error = "не удалось начать рисование SVG";
      return false;
    }
    Draw(painter, diagram, title, height);
    painter.end();
  } else {
    QImage image(kDiagramWidth, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    Draw(painter, diagram, title, height);
    painter.end();
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }

  // A file without write permission stays as it is, also for root, whom the
  // system would let replace it; one that is replaced keeps its mode.
  const bool existed = QFileInfo::exists(fileName);
  // The mode is read now because QSaveFile replaces the file with a new one, which would not keep
  // the old permissions by itself.
  const QFileDevice::Permissions mode = existed ? QFile::permissions(fileName) : QFileDevice::Permissions();
  // The mode's bits, not the user's access (which root always has).
  const QFileDevice::Permissions kWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // Only the mode bits count; for example, mode 0444 is refused even for a user who could override
  // it.
  if (existed && (mode & kWrite) == QFileDevice::Permissions()) {
    error = "не удалось записать файл " + path + ": файл только для чтения";
    return false;
  }
  // Written whole or not at all.
  QSaveFile file(fileName);
  // On any failure commit is never reached, so an existing file keeps its old contents.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = "не удалось записать файл " + path + ": " + file.errorString().toStdString();
    return false;
  }
  // A failure here is reported even though the new contents are already in place.
  if (existed && !QFile::setPermissions(fileName, mode)) {
    error = "не удалось вернуть права файла " + path;
    return false;
  }
  return true;
}

}  // namespace tolva::ui
