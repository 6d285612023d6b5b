#pragma once
#include "filelist/input_file_list.hpp"

class QTreeWidget;

namespace zavotrel::ui {

// The input file list as the window shows it: one entry per row of the list control, its text
// in the only column.
class WindowFileList final : public filelist::InputFileList {
 public:
  explicit WindowFileList(QTreeWidget& view) : view_(view) {}

  int Count() const override;
  // Throws std::out_of_range for a position that holds no entry.
  std::string Entry(int position) const override;
  void Append(const std::string& path) override;
  void Remove(int position) override;
  void Clear() override;

 private:
  QTreeWidget& view_;
};

}  // namespace zavotrel::ui
