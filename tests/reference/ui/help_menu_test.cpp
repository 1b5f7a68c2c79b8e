// The help menu's three reference windows, opened from the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>

#include "app/main_window.h"

namespace tolva {
namespace {

// Builds a QString from a UTF-8 literal, since the expected texts are Cyrillic.
QString U(const char* text) { return QString::fromUtf8(text); }

class HelpMenuTest : public ::testing::Test {
 protected:
  // Each test gets a new main window, so each reference form starts out hidden and empty.
  void SetUp() override { window = std::make_unique<TForm1>(); }
  void Trigger(const char* name) {
    QAction* action = window->findChild<QAction*>(name);
    // An ASSERT inside a void helper ends only Trigger, not the test that called it.
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(action->isVisible()) << name;
    action->trigger();
  }
  std::unique_ptr<TForm1> window;
};

TEST_F(HelpMenuTest, SpeedTableListsEachMeterOnceHoweverOftenOpened) {
  ui::TfHelpSpeed* form = window->HelpSpeed();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->sgHelpSpeed->rowCount(), 0);  // the title row only

  Trigger("miHelpItemSpeed");
  // Opening the form twice must not add the rows twice; the count below stays 53.
  Trigger("miHelpItemSpeed");
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isModal());
  // The form is not modal, so no modal widget is active.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(form->windowTitle(), U("Справка: скорости обмена приборов учета"));
  // Equal minimum and maximum sizes fix the window at 701 by 466.
  EXPECT_EQ(form->minimumSize(), QSize(701, 466));
  EXPECT_EQ(form->maximumSize(), QSize(701, 466));

  QTableWidget* grid = form->sgHelpSpeed;
  const char* titles[] = {"Прибор учета", "Скорость обмена", "Биты данных", "Стоп-биты", "Чётность"};
  const int widths[] = {200, 120, 120, 120, 120};
  ASSERT_EQ(grid->columnCount(), 5);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), U(titles[c]));
    EXPECT_EQ(grid->columnWidth(c), widths[c]);
  }
  EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // 53 is the row count of the speed reference built from the preset table.
  ASSERT_EQ(grid->rowCount(), 53);
  EXPECT_EQ(grid->item(0, 0)->text(), U("КМ-5 (РМ-5)"));
  EXPECT_EQ(grid->item(0, 1)->text(), U("9600"));
  EXPECT_EQ(grid->item(0, 4)->text(), U("None"));
  for (int r = 0; r < grid->rowCount(); ++r) {
    EXPECT_NE(grid->item(r, 0)->text(), U("По умолчанию"));
    EXPECT_NE(grid->item(r, 0)->text(), U("Расширенные настройки"));
  }
}

TEST_F(HelpMenuTest, SetupGuideShowsItsThreeSheetsG27NanoFirst) {
  Trigger("miHelpItem");
  ui::TfHelpSet* form = window->HelpSet();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(form->windowTitle(), U("Спавка: порядок настройки устройств"));
  ASSERT_EQ(form->PageControl1->count(), 3);
  EXPECT_EQ(form->PageControl1->tabText(0), U("Настройка G14/Enfora1318"));
  EXPECT_EQ(form->PageControl1->tabText(1), U("Настройка G27"));
  EXPECT_EQ(form->PageControl1->tabText(2), U("Настройка G27Nano"));
  // The G27Nano sheet is the one shown on opening, even though it is the last tab.
  EXPECT_EQ(form->PageControl1->currentWidget(), form->tsG27Nano);

  const QString g14 = form->mSetG14->toPlainText();
  EXPECT_TRUE(g14.startsWith(U("1) Выключите модем и вытащите из него Sim-карту.\n\n")));
  EXPECT_TRUE(g14.contains(U("Запрещается вставлять Sim-карту в работающее устройство.")));
  EXPECT_TRUE(g14.contains(U("\n\n12) ")));
  EXPECT_TRUE(g14.contains(U("\n- 4.3) ")));
  const QString g27 = form->mSetG27->toPlainText();
  EXPECT_TRUE(g27.contains(U("\n\n7) ")));
  EXPECT_FALSE(g27.contains(U("\n\n8) ")));
  EXPECT_TRUE(g27.contains(U("«Скорости обмена приборов учета»")));
  // The G27Nano sheet repeats the G27 text exactly.
  EXPECT_EQ(form->mSetG27Nano->toPlainText(), g27);
  for (auto* memo : {form->mSetG14, form->mSetG27, form->mSetG27Nano}) EXPECT_TRUE(memo->isReadOnly());
}

TEST_F(HelpMenuTest, WiringCatalogueOpensAndClosingKeepsTheWindow) {
  ui::TfHelpCable* form = window->HelpCable();
  Trigger("miHelpItemCables");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  form->close();
  EXPECT_FALSE(form->isVisible());
  Trigger("miHelpItemCables");
  // Closing only hides the form, so reopening it shows the same object.
  EXPECT_EQ(window->HelpCable(), form);
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace tolva
