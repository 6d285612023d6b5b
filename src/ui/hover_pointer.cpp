#include "ui/hover_pointer.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zavotrel::ui {

void HoverPointer::Watch(QWidget* widget) {
  widget->setMouseTracking(true);
  widget->installEventFilter(this);
}

void HoverPointer::WatchForHand(QWidget* widget) {
  hand_.insert(widget);
  Watch(widget);
}

void HoverPointer::WatchForArrow(QWidget* widget) {
  arrow_.insert(widget);
  Watch(widget);
}

bool HoverPointer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseMove) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // Qt hands a move that a child ignored on to its parent; only a move over the watched
  // widget's own area counts, not one over a child lying on it.
  const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  if (widget->childAt(at) != nullptr) return false;
  if (hand_.contains(watched)) {
    request_(host::MousePointer::Hand);
  } else if (arrow_.contains(watched)) {
    request_(host::MousePointer::Arrow);
  }
  return false;
}

}  // namespace zavotrel::ui
