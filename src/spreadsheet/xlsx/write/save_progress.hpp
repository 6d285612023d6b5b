#pragma once
#include <string>

namespace zavotrel::spreadsheet {

// Writing a large workbook takes seconds. A front end that wants to show how far a save has come,
// or to abandon it, installs an observer for the thread that saves. The writer calls it when a
// save begins, every few thousand rows, and when the file is complete; whatever the observer
// throws abandons the save, and the destination stays as it was.
class SaveProgressObserver {
 public:
  virtual ~SaveProgressObserver() = default;
  // `fraction` runs from 0 (begun) to 1 (written, not yet renamed into place).
  virtual void Saving(const std::string& path, double fraction) = 0;
  // The workbook is in place under `path`.
  virtual void Saved(const std::string& path) = 0;
};

// Installs `observer` for the calling thread while it lives; the previous one comes back after.
class ScopedSaveProgressObserver {
 public:
  explicit ScopedSaveProgressObserver(SaveProgressObserver* observer);
  ~ScopedSaveProgressObserver();
  ScopedSaveProgressObserver(const ScopedSaveProgressObserver&) = delete;
  ScopedSaveProgressObserver& operator=(const ScopedSaveProgressObserver&) = delete;

 private:
  SaveProgressObserver* previous_;
};

// The calling thread's observer, or none.
SaveProgressObserver* CurrentSaveProgressObserver();

}  // namespace zavotrel::spreadsheet
