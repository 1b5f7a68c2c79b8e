/*
 * Hands out, for the menu bar's two overflow-button pictures only, a QIcon whose engine keeps a
 * shared Source saying what to ask the base style for; the real icon is fetched the first time it
 * is painted, sized or turned into a pixmap, and is then cached in that Source. Every other
 * standard picture goes straight to QProxyStyle.
 */
#include "gui/deferred_icon_style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <memory>

namespace tolva::ui {

namespace {

// Asks the base style for the icon the first time anything needs its pictures.
class DeferredIconEngine : public QIconEngine {
 public:
  // Shared by an engine and all its clones. made marks that the base style has been asked, so even
  // a null answer is not asked for again; the QPointer fields turn null if the style or widget is
  // destroyed first, and the icon then stays null.
  struct Source {
    QPointer<QStyle> style;
    QStyle::StandardPixmap which;
    QPointer<const QWidget> widget;
    Qt::LayoutDirection direction;
    bool made = false;
    QIcon icon;
  };

  explicit DeferredIconEngine(std::shared_ptr<Source> source) : source_(std::move(source)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // Not null: asking must not load the pictures (the base style always has them).
  bool isNull() override { return source_->made && source_->icon.isNull(); }
  QString key() const override { return QStringLiteral("tolva-deferred"); }
  // The clone shares source_, so the base style is asked once for an icon and every copy of it.
  QIconEngine* clone() const override { return new DeferredIconEngine(source_); }

 private:
  // made is set before asking, so a vanished style or a null answer leaves a null icon that later
  // calls return without asking again.
  const QIcon& Icon() {
    Source& s = *source_;
    if (!s.made) {
      s.made = true;
      if (s.style) {
        QStyleOption option;
        option.direction = s.direction;
        s.icon = s.style->standardIcon(s.which, &option, s.widget.data());
      }
    }
    return s.icon;
  }

  std::shared_ptr<Source> source_;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
  if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
    return QProxyStyle::standardIcon(which, option, widget);
  auto source = std::make_shared<DeferredIconEngine::Source>();
  source->style = baseStyle();
  source->which = which;
  source->widget = widget;
  // The caller's option is not kept, so only its direction is copied now; the later request builds
  // a fresh QStyleOption carrying just that direction.
  source->direction = option != nullptr ? option->direction
                      : widget != nullptr ? widget->layoutDirection()
                                          : QGuiApplication::layoutDirection();
  return QIcon(new DeferredIconEngine(std::move(source)));
}

}  // namespace tolva::ui
