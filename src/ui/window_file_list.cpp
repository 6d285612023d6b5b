/*
 * Maps the file list's 1-based positions onto the tree's top-level items, one column of text each.
 */
#include "ui/window_file_list.hpp"

#include <QTreeWidget>
#include <stdexcept>

namespace zavotrel::ui {
namespace {

QTreeWidgetItem* ItemAt(QTreeWidget& view, int position) {
  // Positions start at 1; 0, negatives and anything past the last row find no item and throw.
  QTreeWidgetItem* item = position >= 1 ? view.topLevelItem(position - 1) : nullptr;
  if (item == nullptr) throw std::out_of_range("Index out of bounds");
  return item;
}

}  // namespace

int WindowFileList::Count() const { return view_.topLevelItemCount(); }

std::string WindowFileList::Entry(int position) const { return ItemAt(view_, position)->text(0).toStdString(); }

void WindowFileList::Append(const std::string& path) {
  new QTreeWidgetItem(&view_, QStringList{QString::fromStdString(path)});
}

// Deleting the item removes its row from the tree.
void WindowFileList::Remove(int position) { delete ItemAt(view_, position); }

void WindowFileList::Clear() { view_.clear(); }

}  // namespace zavotrel::ui
