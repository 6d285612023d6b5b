#pragma once
#include <QObject>
#include <functional>
#include <thread>

#include "conversion/conversion_run.hpp"
#include "ui/run_thread_host.hpp"

namespace zavotrel::ui {

// The conversion run on a thread of its own, so that the window repaints and answers input in
// every phase of the work, the saving of a large workbook included. The run itself is unchanged:
// it reaches the window through a RunThreadHost.
class BackgroundRun {
 public:
  struct Outcome {
    bool stopped = false;
    int workbooksWritten = 0;
  };
  using Finished = std::function<void(const Outcome&)>;

  // `window` is the Host over the controls, on the thread of `context`; `finished` is called on
  // that thread once the run has ended.
  BackgroundRun(WindowHost& window, QObject* context, RunThreadHost::SaveDisplay saveDisplay, Finished finished);
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // True from Start until `finished` has been called.
  bool Active() const { return active_; }
  // Starts a press of "Start Converting" on the run's thread.
  void Start();
  // The run stops at its next safe point: a yield, or the next step of a save.
  void RequestStop() { host_.RequestStop(); }
  // Stops the run and waits for its end, handling the window's events meanwhile, since the run
  // may be waiting for an answer from the window.
  void StopAndWait();

 private:
  void Work();

  QObject* context_;
  Finished finished_;
  RunThreadHost host_;
  conversion::ConversionRun run_;
  std::thread thread_;
  bool active_ = false;
};

}  // namespace zavotrel::ui
