// Wiring diagrams written to files, by the library and by tolva-cli.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/reference/wiring_catalogue.h"
#include "gui/reference/diagram_file.h"
#include "gui/reference/diagram_painter.h"

namespace tolva::ui {
namespace {

// Height in pixels of the title band that the PNG puts above the diagram; both the expected image
// height and the pixel lookup are shifted down by it.
constexpr int kTitleHeight = 30;

// G27 on its first RS232 port wired to an СПТ-942 on RS232; every file test here draws this one
// choice.
const wiring::WiringChoice kG27Spt{"G27", "RS232 порт1", "СПТ-942", "RS232"};

TEST(DiagramFile, PngIsTheWindowsDrawingUnderATitle) {
  QTemporaryDir dir;
  // The extension is upper case, so the write is expected to recognise ".PNG" as PNG.
  const std::string path = dir.filePath("g27.PNG").toStdString();
  std::string error;
  ASSERT_TRUE(WriteWiringDiagramFile(kG27Spt, path, error)) << error;
  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  wiring::WiringDiagram diagram;
  // The diagram is rebuilt at kDiagramWidth only to learn its height; for a diagram of height H
  // the file must be kDiagramWidth by 30 + H.
  wiring::BuildWiringDiagram(kG27Spt, kDiagramWidth, diagram);
  EXPECT_EQ(image.size(), QSize(kDiagramWidth, kTitleHeight + diagram.Height()));
  // The first wire (green) on its stub out of the G27's TX pin.
  const wiring::TElement& stub = diagram.Wires[0]->Segments[0];
  // The midpoint of the first wire's first segment, moved down past the title, must show the unlit
  // wire green (0,128,0).
  EXPECT_EQ(image.pixelColor((stub.X1 + stub.X2) / 2, kTitleHeight + stub.Y1), QColor(0, 128, 0));
}

TEST(DiagramFile, SvgAndRefusals) {
  QTemporaryDir dir;
  std::string error;
  const QString svg = dir.filePath("g27.svg");
  ASSERT_TRUE(WriteWiringDiagramFile(kG27Spt, svg.toStdString(), error)) << error;
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("<svg"));
  // The title in the SVG follows the pattern "device (device port) — meter (meter port)".
  EXPECT_TRUE(text.contains(QString::fromUtf8("G27 (RS232 порт1) — СПТ-942 (RS232)").toUtf8()));

  // Any extension other than .png and .svg is refused, and the error names the accepted ones.
  EXPECT_FALSE(WriteWiringDiagramFile(kG27Spt, dir.filePath("g27.jpg").toStdString(), error));
  EXPECT_NE(error.find(".svg"), std::string::npos);
  // A path inside a directory that does not exist fails, and nothing is created at it.
  EXPECT_FALSE(WriteWiringDiagramFile(kG27Spt, dir.filePath("missing/g27.png").toStdString(), error));
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/g27.png")));
}

// A read-only file is refused (root included, whom the system would let write
// it); a writable one is replaced and keeps its mode.
TEST(DiagramFile, AnExistingFileKeepsItsModeOrIsRefusedWhenReadOnly) {
  QTemporaryDir dir;
  const struct {
    const char* what;
    QFileDevice::Permissions mode;
    bool written;
  } cases[] = {
      {"read-only", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther, false},
      {"owner read-write, group read", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup, true},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromUtf8(c.what) + ".svg");
    {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    ASSERT_TRUE(QFile::setPermissions(path, c.mode));
    // The mode is read back after it is set, because the platform may report it differently from
    // what was asked; the write is then checked against what is really there.
    const QFileDevice::Permissions before = QFile::permissions(path);
    std::string error;
    EXPECT_EQ(WriteWiringDiagramFile(kG27Spt, path.toStdString(), error), c.written) << c.what << ": " << error;
    EXPECT_EQ(QFile::permissions(path), before) << c.what;
    QFile now(path);
    ASSERT_TRUE(now.open(QIODevice::ReadOnly)) << c.what;
    // "old" survives only where the write was refused.
    EXPECT_EQ(now.readAll().startsWith("old"), !c.written) << c.what;
  }
}

// tolva-cli beside the tests: <build>/tests/test_reference_ui and <build>/cli/tolva-cli.
QString CliPath() { return QDir(QCoreApplication::applicationDirPath()).filePath("../cli/tolva-cli"); }

struct CliRun {
  // code stays -1 when the process did not finish or did not exit normally.
  int code = -1;
  QByteArray out, err;
};

// Run as a script on a machine without a display would run it.
CliRun RunCli(const QStringList& args) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removing these variables makes the CLI run as it would with no display available.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  process.setProcessEnvironment(env);
  process.start(CliPath(), args);
  CliRun run;
  // After 120 s, or on a crash, the run comes back with code -1 and empty output, so the test
  // fails instead of hanging.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return run;
  run.code = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

TEST(CliReference, WiringWritesAFileWithoutADisplay) {
  QTemporaryDir dir;
  const QString out = dir.filePath("pc.png");
  // The PC has one interface and the ВКТ-7 only RS232: both may be left out.
  const CliRun run = RunCli({"wiring", "--device", QString::fromUtf8("ПК"), "--meter", QString::fromUtf8("ВКТ-7"),
                             "--out", out});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  EXPECT_FALSE(QImage(out).isNull());

  struct Refusal {
    QStringList args;
    const char* says;
  };
  // Each case leaves out or mismatches one choice, and "says" is the text the error output must
  // contain; for example, G27 has two interfaces, so leaving out --device-port is refused.
  const Refusal refusals[] = {
      {{"--device", "G27", "--meter", QString::fromUtf8("ТЭМ-104")}, "--device-port"},
      {{"--device", "G27", "--device-port", QString::fromUtf8("RS232 порт1"), "--meter", QString::fromUtf8("ТЭМ-104")},
       "--meter-port"},
      {{"--device", "G27", "--device-port", "RS485", "--meter", QString::fromUtf8("ТеРОСС")}, "RS485 порт2"},
      {{"--device", "G14", "--device-port", "RS232 (DB9)", "--meter", QString::fromUtf8("СПТ-942"), "--meter-port",
        "RS485"},
       "RS232"},
      {{"--device", "G99", "--meter", QString::fromUtf8("ТеРОСС")}, "CV9"},
  };
  for (const Refusal& r : refusals) {
    const CliRun refused = RunCli(QStringList{"wiring"} + r.args + QStringList{"--out", dir.filePath("x.png")});
    // Exit code 2 marks a refused request, which is different from the success code 0.
    EXPECT_EQ(refused.code, 2) << r.args.join(' ').toStdString();
    EXPECT_TRUE(refused.err.contains(r.says)) << refused.err.toStdString();
  }
  // No refusal writes the output file.
  EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
}

// Every preset a write can name, by the number it takes: "По умолчанию" is 1,
// СПТ-941 is 8 (the eighth line, not the seventh), "Расширенные настройки" is
// not a preset.
TEST(CliReference, PresetsAreListedByTheNumberAWriteTakes) {
  const CliRun run = RunCli({"presets", "--json"});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
  ASSERT_EQ(rows.size(), 55);
  // Numbers run 1 to 55 with no gaps, so row i carries Number i + 1.
  for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].toObject()["Number"].toInt(), i + 1);
  const QJsonObject first = rows.first().toObject();
  EXPECT_EQ(first["Name"].toString(), QString::fromUtf8("По умолчанию"));
  EXPECT_EQ(first["Speed"].toInt(), 9600);
  EXPECT_EQ(first["Parity"].toString(), "None");
  // Index 7 holds Number 8, the number a write uses for СПТ-941.
  EXPECT_EQ(rows[7].toObject()["Name"].toString(), QString::fromUtf8("СПТ-941"));
  EXPECT_EQ(rows[7].toObject()["Speed"].toInt(), 2400);
  for (const QJsonValue& row : rows) EXPECT_NE(row.toObject()["Name"].toString(), QString::fromUtf8("Расширенные настройки"));

  const CliRun table = RunCli({"presets"});
  ASSERT_EQ(table.code, 0);
  // trimmed drops the final newline, so the split gives the title line plus one line per preset.
  const QList<QByteArray> lines = table.out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 56);  // titles and one line per preset
  // simplified collapses the column padding to single spaces, so the check does not depend on
  // column widths.
  EXPECT_TRUE(QString::fromUtf8(lines[0]).simplified().startsWith(QString::fromUtf8("№ Прибор учета"))) << lines[0].toStdString();
  EXPECT_TRUE(QString::fromUtf8(lines[8]).simplified().startsWith(QString::fromUtf8("8 СПТ-941 2400"))) << lines[8].toStdString();
}

}  // namespace
}  // namespace tolva::ui
