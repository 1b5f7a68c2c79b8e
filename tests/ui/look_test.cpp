// What a person sees of a control's state: marks never hide that a control is
// disabled, an italic list opens italic, pictures read late are the style's
// own, and Qt's standard buttons speak Russian.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>

#include "gui/change_marks.h"
#include "gui/deferred_icon_style.h"
#include "gui/panel_controls.h"
#include "gui/standard_texts.h"

namespace tolva {
namespace {

QColor Colour(QWidget& widget, QPalette::ColorGroup group, QPalette::ColorRole role) {
  return widget.palette().color(group, role);
}

QColor Standard(QWidget& widget, QPalette::ColorGroup group, QPalette::ColorRole role) {
  return QApplication::palette(&widget).color(group, role);
}

// Marked or not, and unmarked again after a mark: disabled takes the style's
// disabled colours, enabled shows the mark.
TEST(ControlLook, DisabledLooksDisabledWithOrWithoutMarks) {
  struct Case {
    const char* name;
    bool markFirst;
    bool markNow;
  };
  for (const Case& c : {Case{"never marked", false, false}, Case{"marked", false, true},
                        Case{"mark cleared", true, false}}) {
    SCOPED_TRACE(c.name);
    QLabel label;
    QLineEdit edit;
    MarkChanged(&label, c.markFirst);
    MarkInvalid(&edit, c.markFirst);
    MarkChanged(&label, c.markNow);
    MarkInvalid(&edit, c.markNow);
    label.setEnabled(false);
    edit.setEnabled(false);

    EXPECT_EQ(Colour(label, QPalette::Disabled, QPalette::WindowText),
              Standard(label, QPalette::Disabled, QPalette::WindowText));
    EXPECT_EQ(Colour(edit, QPalette::Disabled, QPalette::Base), Standard(edit, QPalette::Disabled, QPalette::Base));
    EXPECT_EQ(Colour(edit, QPalette::Disabled, QPalette::Text), Standard(edit, QPalette::Disabled, QPalette::Text));

    const QColor labelText = c.markNow ? kChangedLabelColour : Standard(label, QPalette::Active, QPalette::WindowText);
    const QColor editBase = c.markNow ? kInvalidFieldColour : Standard(edit, QPalette::Active, QPalette::Base);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      EXPECT_EQ(Colour(label, group, QPalette::WindowText),
                c.markNow ? labelText : Standard(label, group, QPalette::WindowText));
      EXPECT_EQ(Colour(edit, group, QPalette::Base), c.markNow ? editBase : Standard(edit, group, QPalette::Base));
    }
    EXPECT_EQ(label.font().bold(), c.markNow);
  }
}

// A mark turns the caption bold; the field beside it stays where it was.
TEST(ControlLook, MarkingALabelMovesNothing) {
  QWidget panel;
  auto* row = new QHBoxLayout(&panel);
  auto* label = new QLabel(QString::fromUtf8("Точка доступа (APN)"), &panel);
  auto* edit = new QLineEdit(&panel);
  row->addWidget(label);
  row->addWidget(edit);
  row->addStretch(1);
  MarkChanged(label, false);  // a panel clears its marks before anything is typed
  panel.adjustSize();
  panel.show();
  const int before = edit->geometry().x();
  const QSize panelBefore = panel.size();

  MarkChanged(label, true);
  panel.adjustSize();
  row->activate();
  EXPECT_EQ(edit->geometry().x(), before);
  EXPECT_EQ(panel.size(), panelBefore);
}

// An italic list is italic in its face, its size and, once opened, its items,
// whether its popup was built before it turned italic or only when opened.
TEST(ControlLook, ItalicListOpensItalic) {
  const QStringList items = {QString::fromUtf8("Нажать для выбора прибора учета:"), QStringLiteral("Elster A1800")};
  QComboBox reference;
  reference.addItems(items);
  QFont italic = reference.font();
  italic.setItalic(true);
  reference.setFont(italic);
  for (const bool popupFirst : {false, true}) {
    SCOPED_TRACE(popupFirst ? "popup built first" : "popup built when opened");
    QComboBox list;
    list.addItems(items);
    if (popupFirst) list.view();
    ui::ItaliciseNewList(&list);
    EXPECT_TRUE(list.font().italic());
    EXPECT_EQ(list.sizeHint(), reference.sizeHint());
    EXPECT_TRUE(list.view()->font().italic());
    EXPECT_EQ(list.view()->sizeHintForRow(0), reference.view()->sizeHintForRow(0));
  }
}

// The overflow button's picture, read late, is the base style's own, in both
// directions and at every size the style has; other pictures pass straight through.
TEST(ControlLook, DeferredPicturesAreTheStylesOwn) {
  ui::DeferredIconStyle style;
  QStyle* base = style.baseStyle();
  for (const QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_DialogOkButton}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(testing::Message() << which << " " << direction);
      QStyleOption option;
      option.direction = direction;
      const QIcon late = style.standardIcon(which, &option);
      const QIcon own = base->standardIcon(which, &option);
      ASSERT_FALSE(late.isNull());
      EXPECT_EQ(late.availableSizes(), own.availableSizes());
      for (const int size : {16, 32}) EXPECT_EQ(late.pixmap(size).toImage(), own.pixmap(size).toImage()) << size;
    }
  }
}

TEST(StandardTexts, ButtonsSpeakRussian) {
  ASSERT_TRUE(InstallRussianStandardTexts(*QCoreApplication::instance()))
      << "Qt's Russian translation (qt6-translations-l10n) is not installed";
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), QString::fromUtf8("Отмена"));
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove('&'), QString::fromUtf8("Да"));
  EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove('&'), QString::fromUtf8("Нет"));
}

}  // namespace
}  // namespace tolva
