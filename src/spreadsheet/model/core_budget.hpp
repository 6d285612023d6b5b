#pragma once

namespace zavotrel::spreadsheet {

// The cores the conversion running on this thread may keep busy, its own thread included: the
// deflater's blocks and the reader's typing go to the others. The machine's cores unless a
// CoreBudget on this thread says otherwise; a run that converts several files side by side
// shares its cores among them, and "-j 1" keeps a run to one core throughout.
unsigned CoresForThisThread();

// Sets this thread's budget while it lives, at least one core.
class CoreBudget {
 public:
  explicit CoreBudget(unsigned cores);
  ~CoreBudget();
  CoreBudget(const CoreBudget&) = delete;
  CoreBudget& operator=(const CoreBudget&) = delete;

 private:
  unsigned previous_;
};

}  // namespace zavotrel::spreadsheet
