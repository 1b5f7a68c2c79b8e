// The exchange log window: it takes new entries in batches on its timer,
// shows hex on demand, names the time of day of each opening of the port,
// saves what it shows under a dated first line and clears its view.

#include <gtest/gtest.h>

#include <map>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/bundle/support_bundle.h"
#include "core/bundle/tar_archive.h"
#include "core/journal/journal.h"
#include "gui/exchange_log_window.h"
#include "tests/support/stand_in_window.h"

namespace tolva {
namespace {

TEST(ExchangeLogWindow, ShowsNewEntriesOnItsTimerWithHexOnDemandAndSavesThem) {
  ExchangeTrace trace(16);
  ExchangeLogWindow window(nullptr, trace);
  window.show();
  trace.AppendEvent("opened virtual:w 115200 8N1");
  trace.Append(TraceDirection::Sent, "AT$MDMID?\r");
  trace.Append(TraceDirection::Received, "\r\nOK\r\n");
  trace.Append(TraceDirection::Received, std::string("\x01\x02\xFD", 3));
  auto* text = window.findChild<QPlainTextEdit*>("LogText");
  ASSERT_NE(text, nullptr);
  // Nothing is pushed: the window's timer fetches the batch.
  ASSERT_TRUE(testing::RunQtUntil([&] { return text->document()->blockCount() >= 4; }, 5000));
  const QString shown = text->toPlainText();
  EXPECT_TRUE(shown.contains("--  opened virtual:w 115200 8N1  [")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("->  AT$MDMID?<CR>")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("<-  <CR><LF>OK<CR><LF>")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("<-  [3] 01 02 FD")) << shown.toStdString();

  window.findChild<QCheckBox*>("HexBox")->setChecked(true);
  EXPECT_TRUE(text->toPlainText().contains("AT$MDMID?<CR>  | 41 54 24 4D 44 4D 49 44 3F 0D"));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString error;
  const QString path = folder.filePath("log.txt");
  ASSERT_TRUE(window.SaveTo(path, error)) << error.toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString file = QString::fromUtf8(saved.readAll());
  const QString header = file.section('\n', 0, 0);
  EXPECT_TRUE(header.startsWith(QString::fromUtf8("Журнал обмена, сохранён "))) << header.toStdString();
  EXPECT_EQ(file.mid(header.size() + 1), window.LogText());
  EXPECT_FALSE(window.SaveTo(folder.filePath("missing/log.txt"), error));
  EXPECT_FALSE(error.isEmpty());

  // Clear empties the view; what comes later still shows.
  window.findChild<QPushButton*>("ClearButton")->click();
  EXPECT_TRUE(text->toPlainText().isEmpty());
  EXPECT_TRUE(window.LogText().isEmpty());
  trace.Append(TraceDirection::Sent, "AT\r");
  ASSERT_TRUE(testing::RunQtUntil([&] { return text->toPlainText().contains("->  AT<CR>"); }, 5000));
  EXPECT_FALSE(text->toPlainText().contains("MDMID"));
}

// "Сохранить для поддержки…": one tar with the log as saved, the port and its
// format, and that port's journal records with the device they name.
TEST(ExchangeLogWindow, SavesASupportBundle) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string journal = folder.filePath("journal.jsonl").toStdString();
  SetJournalPath(journal);
  JournalRecord mine;
  mine.port = "virtual:b";
  mine.model = "T75";
  mine.serial = "35693";
  mine.firmware = "1.07";
  mine.changes = {{"NETKEY", "****", "****"}};
  JournalRecord other;
  other.port = "virtual:other";
  other.model = "G27";
  std::string journalError;
  ASSERT_TRUE(AppendJournal(mine, journalError) && AppendJournal(other, journalError)) << journalError;

  ExchangeTrace trace(16);
  ExchangeLogWindow window(nullptr, trace);
  EXPECT_NE(window.findChild<QPushButton*>("SupportBundleButton"), nullptr);
  trace.AppendEvent("opened virtual:b 9600 8E1");
  trace.Append(TraceDirection::Sent, "AT$NETKEY=****\r");
  window.TakeNewEntries();
  QString error;
  const QString path = folder.filePath("support.tar");
  ASSERT_TRUE(window.SaveSupportBundleTo(path, error)) << error.toStdString();
  SetJournalPath("");
  EXPECT_FALSE(window.SaveSupportBundleTo(folder.filePath("missing/support.tar"), error));

  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const auto members = ReadTarArchive(saved.readAll().toStdString());
  ASSERT_TRUE(members.has_value());
  std::map<std::string, std::string> parts;
  for (const TarMember& member : *members) parts[member.name] = member.bytes;
  const QString log = QString::fromStdString(parts[kBundleLogName]);
  EXPECT_TRUE(log.startsWith(QString::fromUtf8("Журнал обмена, сохранён "))) << log.toStdString();
  EXPECT_EQ(log.section('\n', 1), window.LogText());
  for (const char* line : {"port: virtual:b\n", "line format: 9600 8E1\n", "model: T75\n", "firmware: 1.07\n"}) {
    EXPECT_NE(parts[kBundleAboutName].find(line), std::string::npos) << line << parts[kBundleAboutName];
  }
  EXPECT_NE(parts[kBundleJournalName].find("NETKEY"), std::string::npos);
  EXPECT_EQ(parts[kBundleJournalName].find("virtual:other"), std::string::npos);
}

// Times count from each opening of the port; the opening line names its date
// and time of day, and so does the saved file's first line.
TEST(ExchangeLogWindow, OpeningsAndTheSavedFileNameTheirTimeOfDay) {
  ExchangeTrace trace(16);
  ExchangeLogWindow window(nullptr, trace);
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  trace.AppendEvent("opened virtual:w 115200 8N1");
  trace.Append(TraceDirection::Sent, "AT\r");
  trace.AppendEvent("closed");
  window.TakeNewEntries();
  const QDateTime after = QDateTime::currentDateTime().addSecs(1);
  const QStringList lines = window.LogText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  const qsizetype open = lines[0].indexOf(" [");
  ASSERT_GT(open, 0) << lines[0].toStdString();
  const QDateTime opened = QDateTime::fromString(lines[0].mid(open + 2).chopped(1), "dd.MM.yyyy HH:mm:ss.zzz");
  ASSERT_TRUE(opened.isValid()) << lines[0].toStdString();
  EXPECT_GE(opened, before);
  EXPECT_LE(opened, after);
  EXPECT_FALSE(lines[1].contains('[')) << "only the opening carries the time of day";
  EXPECT_FALSE(lines[2].contains('['));

  const QDateTime saved(QDate(2026, 3, 9), QTime(14, 5, 7));
  EXPECT_EQ(ExchangeLogWindow::FileHeader(saved).toStdString(), "Журнал обмена, сохранён 09.03.2026 14:05:07\n");
}

// A long run keeps the window's memory at the log's bound.
TEST(ExchangeLogWindow, KeepsNoMoreThanTheLogsCapacity) {
  ExchangeTrace trace(8);
  ExchangeLogWindow window(nullptr, trace);
  for (int i = 0; i < 100; ++i) {
    trace.Append(TraceDirection::Sent, "AT" + std::to_string(i) + "\r");
    if (i % 10 == 0) window.TakeNewEntries();
  }
  window.TakeNewEntries();
  auto* text = window.findChild<QPlainTextEdit*>("LogText");
  EXPECT_LE(text->document()->blockCount(), 8);
  EXPECT_EQ(window.LogText().count('\n'), 8);
  EXPECT_TRUE(window.LogText().endsWith("AT99<CR>\n"));
}

}  // namespace
}  // namespace tolva
