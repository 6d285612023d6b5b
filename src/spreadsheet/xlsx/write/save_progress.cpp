/*
 * Keeps one observer per thread in a thread-local pointer. Each scoped installer saves the one
 * before it and puts it back when it ends, so installers nest.
 */
#include "spreadsheet/xlsx/write/save_progress.hpp"

namespace zavotrel::spreadsheet {
namespace {

thread_local SaveProgressObserver* t_observer = nullptr;

}  // namespace

ScopedSaveProgressObserver::ScopedSaveProgressObserver(SaveProgressObserver* observer) : previous_(t_observer) {
  t_observer = observer;
}

ScopedSaveProgressObserver::~ScopedSaveProgressObserver() { t_observer = previous_; }

SaveProgressObserver* CurrentSaveProgressObserver() { return t_observer; }

}  // namespace zavotrel::spreadsheet
