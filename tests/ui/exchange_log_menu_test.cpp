// "Справка" → "Журнал обмена": one non-modal log window, raised again by the
// item rather than opened twice, and the main window stays usable beside it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <memory>

#include "app/main_window.h"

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

}  // namespace
}  // namespace tolva
