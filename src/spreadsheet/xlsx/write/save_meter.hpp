#pragma once
#include <cstdint>
#include <string>

#include "spreadsheet/xlsx/write/save_progress.hpp"

namespace zavotrel::spreadsheet {

// Tells the thread's observer how far a save has come: the sheets' rows make the first 90 %, the
// shared strings the rest. Only every few thousand rows, so that small saves cost nothing.
class SaveMeter {
 public:
  static constexpr uint32_t kEvery = 4096;
  static constexpr double kSheetsShare = 0.9;

  SaveMeter(const std::string& path, uint64_t totalRows)
      : observer_(CurrentSaveProgressObserver()), path_(path), totalRows_(totalRows) {}

  void Begin() const {
    if (observer_) observer_->Saving(path_, 0.0);
  }
  void RowsDone(uint64_t rows) const {
    if (observer_ && totalRows_ > 0) observer_->Saving(path_, kSheetsShare * static_cast<double>(rows) / totalRows_);
  }
  void StringsDone(std::size_t done, std::size_t total) const {
    if (observer_ && total > 0) observer_->Saving(path_, kSheetsShare + (1 - kSheetsShare) * static_cast<double>(done) / total);
  }
  void Written() const {
    if (observer_) observer_->Saving(path_, 1.0);
  }
  void Saved() const {
    if (observer_) observer_->Saved(path_);
  }
  bool Watched() const { return observer_ != nullptr; }

  uint64_t rowsBefore = 0;  // rows of the sheets already written

 private:
  SaveProgressObserver* observer_;
  const std::string& path_;
  uint64_t totalRows_;
};

}  // namespace zavotrel::spreadsheet
