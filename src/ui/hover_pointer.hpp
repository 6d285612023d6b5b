#pragma once
#include <QObject>
#include <QSet>
#include <functional>

#include "host/host.hpp"

class QWidget;

namespace zavotrel::ui {

// Pointer moves over the window's parts ask for a pointer: the hand over push buttons, the arrow
// over the window's background, the frames and the radio buttons. The window decides whether to
// follow (it keeps the hourglass while busy).
class HoverPointer final : public QObject {
 public:
  using Request = std::function<void(host::MousePointer)>;

  HoverPointer(QObject* parent, Request request) : QObject(parent), request_(std::move(request)) {}

  // Widgets whose own area asks for the hand, or for the arrow. Mouse tracking is switched on
  // for them, so moves without a pressed button are seen too.
  void WatchForHand(QWidget* widget);
  void WatchForArrow(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QWidget* widget);

  Request request_;
  QSet<QObject*> hand_;
  QSet<QObject*> arrow_;
};

}  // namespace zavotrel::ui
