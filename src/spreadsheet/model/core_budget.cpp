#include "spreadsheet/model/core_budget.hpp"

#include <algorithm>
#include <thread>

namespace zavotrel::spreadsheet {
namespace {

// 0: not set on this thread.
thread_local unsigned budget = 0;

unsigned MachineCores() {
  // Asked once: the system answers by reading a file, and a split asks for every piece.
  static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return cores;
}

}  // namespace

unsigned CoresForThisThread() { return budget > 0 ? budget : MachineCores(); }

CoreBudget::CoreBudget(unsigned cores) : previous_(budget) { budget = std::max(1u, cores); }

CoreBudget::~CoreBudget() { budget = previous_; }

}  // namespace zavotrel::spreadsheet
