#include "ui/radio_group_focus.hpp"

#include <QFocusEvent>
#include <QRadioButton>

namespace zavotrel::ui {

RadioGroupFocus::RadioGroupFocus(QObject* parent, QList<QRadioButton*> buttons)
    : QObject(parent), buttons_(std::move(buttons)) {
  for (QRadioButton* button : buttons_) button->installEventFilter(this);
}

bool RadioGroupFocus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusIn) return false;
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
  if (static_cast<QRadioButton*>(watched)->isChecked()) return false;
  for (QRadioButton* button : buttons_) {
    if (button != watched && button->isChecked()) {
      button->setFocus(reason);
      return false;
    }
  }
  return false;
}

}  // namespace zavotrel::ui
