#pragma once
#include <QPointer>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "host/host.hpp"
#include "spreadsheet/xlsx/write/save_progress.hpp"

class QObject;

namespace zavotrel::ui {

class WindowHost;

// The Host a conversion run sees while it works on its own thread. Every call that touches the
// window is carried to the window's thread: reads, questions and input boxes wait there for
// their answer, progress and pointer changes are posted and kept in order. The window handles
// its events all the time, so Yield has little to do: it waits until a changed progress display
// has been painted, so that every caption is seen, and it is where a requested stop is raised.
// Saves of large workbooks report through it too, so the bar can show them and a stop can
// abandon them.
class RunThreadHost final : public host::Host, public spreadsheet::SaveProgressObserver {
 public:
  // What a long save shows on the window: the saved file's name and how far it is, in percent;
  // an empty name once the save is over.
  using SaveDisplay = std::function<void(const std::string& fileName, double percent)>;

  // `window` is the Host over the controls, used on the thread of `context`.
  RunThreadHost(WindowHost& window, QObject* context, SaveDisplay saveDisplay);

  // From any thread: the run stops at its next yield or its next step of a save.
  void RequestStop() { stopRequested_ = true; }
  bool StopRequested() const { return stopRequested_; }
  // For a new run.
  void Reset();
  // The workbooks this run has put in place, those deleted since (an intermediate) left out.
  int WorkbooksWritten() const;

  int32_t ListCount() override;
  std::string ListEntry(int32_t index) override;
  host::ConversionMode Mode() override;
  int16_t SplitOption() override;
  std::string OutputFolder() override;
  host::WorkbookOptions Options() override;
  void SetProgressValue(double percent) override;
  void SetProgressCaption(const std::string& caption) override;
  void Repaint() override;
  void SetPointer(host::MousePointer pointer) override;
  host::MousePointer Pointer() override;
  void Yield() override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  void ShowErrorReport(const std::string& title, const std::string& text) override;
  void ShowFileProblem(const std::string& text) override;
  spreadsheet::ConventionChoice NumberConventionChoice() override;
  void NoteNumberConvention(const std::string& source, spreadsheet::NumberConvention convention) override;
  void NoteTextEncoding(const std::string& source, const std::string& encoding, bool certain) override;

  void Saving(const std::string& path, double fraction) override;
  void Saved(const std::string& path) override;

 private:
  // Runs `call` on the window's thread and waits for it; its exception comes back here.
  template <typename Result>
  Result OnWindowThread(const std::function<Result()>& call);
  void Post(std::function<void()> call);

  WindowHost& window_;
  QPointer<QObject> context_;
  // Made with a window thread to reach: once that is gone, nothing may go into the window.
  const bool threaded_;
  bool displayChanged_ = false;
  SaveDisplay saveDisplay_;
  std::atomic<bool> stopRequested_{false};
  std::set<std::string> written_;
  // The save under way: when it began, and what the bar last showed of it.
  std::chrono::steady_clock::time_point saveStarted_{};
  double shownPercent_ = -1;
};

}  // namespace zavotrel::ui
