/*
 * Builds a zero-margin horizontal row of label and drop-down pairs, each label the buddy of its
 * drop-down; the stretch of 1 lets the drop-downs share the spare width while the labels keep
 * their natural size.
 */
#include "ui/labelled_boxes.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace zavotrel::ui {

void LayOutLabelledBoxes(QWidget* row, std::initializer_list<LabelledBox> boxes) {
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  bool first = true;
  for (const LabelledBox& labelled : boxes) {
    // Eight pixels separate neighbouring pairs; none goes before the first.
    if (!first) layout->addSpacing(8);
    first = false;
    auto* label = new QLabel(QString::fromUtf8(labelled.label), row);
    label->setBuddy(labelled.box);
    labelled.box->setToolTip(QString::fromUtf8(labelled.toolTip));
    // Moves over the drop-down must not reach the frame's hover rule.
    labelled.box->setAttribute(Qt::WA_NoMousePropagation);
    layout->addWidget(label);
    layout->addWidget(labelled.box, 1);
  }
}

}  // namespace zavotrel::ui
