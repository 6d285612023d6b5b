/*
 * Runs a press of the start button on a worker thread and hands its outcome back to the thread of
 * `context`. Work runs the conversion under a save-progress observer and counts a RunStopped as a
 * stop. It then posts a queued call that joins the thread, clears active_ and calls `finished`.
 */
#include "ui/background_run.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include "host/error_trap.hpp"
#include "spreadsheet/xlsx/write/save_progress.hpp"

namespace zavotrel::ui {

BackgroundRun::BackgroundRun(WindowHost& window, QObject* context, RunThreadHost::SaveDisplay saveDisplay,
                             Finished finished)
    : context_(context), finished_(std::move(finished)), host_(window, context, std::move(saveDisplay)), run_(host_) {}

BackgroundRun::~BackgroundRun() {
  // StopAndWait handles events until the queued finish has cleared active_, so the worker has
  // ended before the join below.
  if (active_) StopAndWait();
  if (thread_.joinable()) thread_.join();
}

void BackgroundRun::Start() {
  if (active_) return;
  if (thread_.joinable()) thread_.join();
  host_.Reset();
  active_ = true;
  thread_ = std::thread([this] { Work(); });
}

void BackgroundRun::Work() {
  Outcome outcome;
  {
    const spreadsheet::ScopedSaveProgressObserver observer(&host_);
    try {
      run_.PushButton2_Click();
    } catch (const host::RunStopped&) {
      outcome.stopped = true;
    } catch (...) {
      // The run's trap reports its failures; what escapes it (the window gone) ends the run.
    }
  }
  outcome.workbooksWritten = host_.WorkbooksWritten();
  QMetaObject::invokeMethod(
      context_,
      [this, outcome] {
        if (thread_.joinable()) thread_.join();
        active_ = false;
        if (finished_) finished_(outcome);
      },
      Qt::QueuedConnection);
}

void BackgroundRun::StopAndWait() {
  RequestStop();
  while (active_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace zavotrel::ui
