// The exchange log window: it takes new entries in batches on its timer,
// shows hex on demand, saves what it shows and clears its view.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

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
  EXPECT_TRUE(shown.contains("--  opened virtual:w 115200 8N1")) << shown.toStdString();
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
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), window.LogText());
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
