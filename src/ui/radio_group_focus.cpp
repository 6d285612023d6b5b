#include "ui/radio_group_focus.hpp"

#include <QRadioButton>

namespace zavotrel::ui {

RadioGroupFocus::RadioGroupFocus(QObject* parent, QList<QRadioButton*> buttons)
    : QObject(parent), buttons_(std::move(buttons)) {
  for (QRadioButton* button : buttons_) connect(button, &QRadioButton::toggled, this, [this] { Update(); });
  Update();
}

void RadioGroupFocus::Update() {
  if (buttons_.isEmpty()) return;
  QRadioButton* stop = buttons_.front();
  for (QRadioButton* button : buttons_) {
    if (button->isChecked()) {
      stop = button;
      break;
    }
  }
  // Only the stop takes the Tab focus, so the walk passes the set once in either direction.
  for (QRadioButton* button : buttons_) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace zavotrel::ui
