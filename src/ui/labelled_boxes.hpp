#pragma once
#include <initializer_list>

class QComboBox;
class QWidget;

namespace zavotrel::ui {

// One drop-down of a row and the label before it ("Num&bers:"), whose letter focuses it.
struct LabelledBox {
  const char* label;
  QComboBox* box;
  const char* toolTip;
};

// Lays out `row` as its drop-downs side by side, each after its label, the label set as the
// drop-down's buddy so that screen readers name the drop-down by it.
void LayOutLabelledBoxes(QWidget* row, std::initializer_list<LabelledBox> boxes);

}  // namespace zavotrel::ui
