#pragma once
#include <QList>
#include <QObject>

class QRadioButton;

namespace zavotrel::ui {

// A set of radio buttons is one stop for Tab and Shift+Tab, and the stop is the button that is
// on (the first one when none is), as on every desktop. The others still take the focus from a
// click, their mnemonic or the arrow keys.
class RadioGroupFocus final : public QObject {
 public:
  RadioGroupFocus(QObject* parent, QList<QRadioButton*> buttons);

 private:
  void Update();

  QList<QRadioButton*> buttons_;
};

}  // namespace zavotrel::ui
