#pragma once
#include <QList>
#include <QObject>

class QRadioButton;

namespace zavotrel::ui {

// A set of radio buttons is one stop for the Tab key, and the stop is the button that is on, as
// on every desktop: tabbing onto a button that is off moves the focus on to the one that is on.
// The arrow keys still move between the buttons.
class RadioGroupFocus final : public QObject {
 public:
  RadioGroupFocus(QObject* parent, QList<QRadioButton*> buttons);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QRadioButton*> buttons_;
};

}  // namespace zavotrel::ui
