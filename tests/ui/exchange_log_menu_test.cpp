// The exchange log window as a person uses it: "Справка" → "Журнал обмена"
// gives one non-modal window, raised again by the item rather than opened
// twice, with the main window usable beside it; scrolling back to read a line
// stops the view from following the end.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPointer>
#include <memory>

#include "app/main_window.h"
#include "gui/exchange_log_window.h"
#include "tests/support/stand_in_window.h"

namespace tolva {
namespace {

// By name: the window class has no meta-object of its own to find it by.
QList<QWidget*> LogWindows(TForm1& window) { return window.findChildren<QWidget*>("ExchangeLogWindow"); }

TEST(ExchangeLogMenu, TheHelpItemOpensOneNonModalLogWindowAndRaisesItAgain) {
  auto window = std::make_unique<TForm1>();
  window->show();
  auto* help = window->findChild<QMenu*>("miHelpMenu");
  auto* item = window->findChild<QAction*>("miHelpItemExchangeLog");
  ASSERT_NE(help, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(help->actions().contains(item));
  EXPECT_EQ(item->text(), QString::fromUtf8("Журнал обмена"));
  EXPECT_TRUE(item->isEnabled());

  item->trigger();
  ASSERT_EQ(LogWindows(*window).size(), 1);
  QWidget* log = LogWindows(*window).front();
  EXPECT_TRUE(log->isVisible());
  EXPECT_TRUE(log->isWindow());
  // A tool window of the main window stays above it and leaves it the focus.
  EXPECT_EQ(log->windowType(), Qt::Tool);
  EXPECT_EQ(log->parentWidget(), window.get());
  EXPECT_TRUE(log->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(log->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(window->findChild<QAction*>("miHelpItemSpeed")->isEnabled());

  // Again while it is open, and again after it was closed: the same window.
  item->trigger();
  EXPECT_EQ(LogWindows(*window), QList<QWidget*>{log});
  log->close();
  EXPECT_FALSE(log->isVisible());
  item->trigger();
  EXPECT_EQ(LogWindows(*window), QList<QWidget*>{log});
  EXPECT_TRUE(log->isVisible());

  // Closing the program with the log open takes the log with it.
  const QPointer<QWidget> guard(log);
  window.reset();
  EXPECT_TRUE(guard.isNull());
}

TEST(ExchangeLogFollow, ScrollingBackStopsFollowingTheEndAndTheViewStays) {
  ExchangeTrace trace(512);
  ExchangeLogWindow log(nullptr, trace);
  log.show();
  auto* text = log.findChild<QPlainTextEdit*>("LogText");
  auto* follow = log.findChild<QCheckBox*>("FollowBox");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(follow, nullptr);
  QScrollBar* bar = text->verticalScrollBar();
  for (int i = 0; i < 200; ++i) trace.Append(TraceDirection::Sent, "AT\r");
  ASSERT_TRUE(testing::RunQtUntil([&] { return text->document()->blockCount() >= 200; }, 5000));
  ASSERT_TRUE(follow->isChecked());
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_FALSE(follow->isChecked());
  const int reading = bar->value();
  ASSERT_LT(reading, bar->maximum());
  for (int i = 0; i < 50; ++i) trace.Append(TraceDirection::Received, "OK\r\n");
  ASSERT_TRUE(testing::RunQtUntil([&] { return text->document()->blockCount() >= 250; }, 5000));
  EXPECT_EQ(bar->value(), reading);

  // Ticking the box again goes back to the end and follows it.
  follow->setChecked(true);
  EXPECT_EQ(bar->value(), bar->maximum());
  for (int i = 0; i < 50; ++i) trace.Append(TraceDirection::Sent, "AT\r");
  ASSERT_TRUE(testing::RunQtUntil([&] { return text->document()->blockCount() >= 300; }, 5000));
  EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace tolva
