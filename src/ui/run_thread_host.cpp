/*
 * Carries a conversion run's Host calls from its worker thread to the WindowHost on the window's
 * thread. Questions and reads go through OnWindowThread, which waits on a blocking queued call and
 * brings back its result or exception. Display updates go through Post, which queues without
 * waiting. RequestStop sets a flag that Yield and Saving turn into RunStopped, and Saved records
 * paths that WorkbooksWritten later checks on disk.
 */
#include "ui/run_thread_host.hpp"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <exception>
#include <optional>
#include <sys/stat.h>

#include "host/error_trap.hpp"
#include "host/path_helpers.hpp"
#include "ui/window_host.hpp"

namespace zavotrel::ui {
namespace {

// A save that ends sooner never shows on the bar, so that thousands of small pieces do not
// flicker through the caption.
constexpr auto kShowSavesAfter = std::chrono::milliseconds(100);

// stat follows links; a path removed since it was saved, or now a folder, is not counted.
bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// threaded_ tells a context_ that the QPointer cleared on destruction apart from a run that never
// had a context.
RunThreadHost::RunThreadHost(WindowHost& window, QObject* context, SaveDisplay saveDisplay)
    : window_(window), context_(context), threaded_(context != nullptr), saveDisplay_(std::move(saveDisplay)) {}

void RunThreadHost::Reset() {
  stopRequested_ = false;
  written_.clear();
  shownPercent_ = -1;
}

int RunThreadHost::WorkbooksWritten() const {
  int count = 0;
  for (const std::string& path : written_) count += IsFile(path) ? 1 : 0;
  return count;
}

template <typename Result>
Result RunThreadHost::OnWindowThread(const std::function<Result()>& call) {
  // A window being destroyed cannot answer: the run stops instead of reaching into it.
  if (threaded_ && !context_) throw host::RunStopped{};
  // Without a context, or already on the window's thread, the call runs in place, since a blocking
  // queued call to one's own thread would deadlock.
  if (!context_ || QThread::currentThread() == context_->thread()) return call();
  std::optional<Result> result;
  std::exception_ptr error;
  // Capturing result and error by reference works because the blocking connection returns only
  // after the lambda has run.
  QMetaObject::invokeMethod(
      context_.data(),
      [&] {
        try {
          result.emplace(call());
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
  if (!result) throw std::runtime_error("The window is gone");
  return std::move(*result);
}

void RunThreadHost::Post(std::function<void()> call) {
  if (threaded_ && !context_) return;  // nobody is left to show it to
  if (!context_ || QThread::currentThread() == context_->thread()) {
    call();
    return;
  }
  // Queued behind every earlier call, so the window sees them in the order they were made.
  QMetaObject::invokeMethod(context_.data(), std::move(call), Qt::QueuedConnection);
}

int32_t RunThreadHost::ListCount() {
  return OnWindowThread<int32_t>([this] { return window_.ListCount(); });
}

std::string RunThreadHost::ListEntry(int32_t index) {
  return OnWindowThread<std::string>([this, index] { return window_.ListEntry(index); });
}

host::ConversionMode RunThreadHost::Mode() {
  return OnWindowThread<host::ConversionMode>([this] { return window_.Mode(); });
}

int16_t RunThreadHost::SplitOption() {
  return OnWindowThread<int16_t>([this] { return window_.SplitOption(); });
}

std::string RunThreadHost::OutputFolder() {
  return OnWindowThread<std::string>([this] { return window_.OutputFolder(); });
}

host::WorkbookOptions RunThreadHost::Options() {
  return OnWindowThread<host::WorkbookOptions>([this] { return window_.Options(); });
}

// displayChanged_ makes the next Yield wait for a paint, so a caption set between yields is not
// skipped.
void RunThreadHost::SetProgressValue(double percent) {
  displayChanged_ = true;
  Post([this, percent] { window_.SetProgressValue(percent); });
}

void RunThreadHost::SetProgressCaption(const std::string& caption) {
  displayChanged_ = true;
  Post([this, caption] { window_.SetProgressCaption(caption); });
}

void RunThreadHost::Repaint() {
  Post([this] { window_.Repaint(); });
}

void RunThreadHost::SetPointer(host::MousePointer pointer) {
  Post([this, pointer] { window_.SetPointer(pointer); });
}

host::MousePointer RunThreadHost::Pointer() {
  return OnWindowThread<host::MousePointer>([this] { return window_.Pointer(); });
}

void RunThreadHost::Yield() {
  // The stop is checked first, so it is raised even when nothing needs painting.
  if (stopRequested_) throw host::RunStopped{};
  if (!displayChanged_) return;
  displayChanged_ = false;
  // The updates posted earlier are queued ahead of this blocking call, so they have all reached
  // the window before the bar is repainted.
  OnWindowThread<bool>([this] {
    window_.PaintProgress();
    return true;
  });
}

void RunThreadHost::ShowMessage(const std::string& text) {
  OnWindowThread<bool>([this, &text] {
    window_.ShowMessage(text);
    return true;
  });
}

spreadsheet::ConventionChoice RunThreadHost::NumberConventionChoice() {
  return OnWindowThread<spreadsheet::ConventionChoice>([this] { return window_.NumberConventionChoice(); });
}

void RunThreadHost::NoteNumberConvention(const std::string& source, spreadsheet::NumberConvention convention) {
  Post([this, source, convention] { window_.NoteNumberConvention(source, convention); });
}

void RunThreadHost::NoteTextEncoding(const std::string& source, const std::string& encoding, bool certain) {
  Post([this, source, encoding, certain] { window_.NoteTextEncoding(source, encoding, certain); });
}

bool RunThreadHost::AskYesNo(const std::string& text) {
  return OnWindowThread<bool>([this, &text] { return window_.AskYesNo(text); });
}

std::optional<std::string> RunThreadHost::InputBox(const std::string& prompt, const std::string& title,
                                                   const std::string& defaultText) {
  return OnWindowThread<std::optional<std::string>>(
      [&] { return window_.InputBox(prompt, title, defaultText); });
}

void RunThreadHost::ShowErrorReport(const std::string& title, const std::string& text) {
  OnWindowThread<bool>([this, &title, &text] {
    window_.ShowErrorReport(title, text);
    return true;
  });
}

void RunThreadHost::ShowFileProblem(const std::string& text) {
  OnWindowThread<bool>([this, &text] {
    window_.ShowFileProblem(text);
    return true;
  });
}

void RunThreadHost::Saving(const std::string& path, double fraction) {
  // A stop abandons the save; once the file is complete it is finished instead.
  if (stopRequested_ && fraction < 1.0) throw host::RunStopped{};
  const auto now = std::chrono::steady_clock::now();
  // A fraction of exactly 0 marks a new save: only its start time is kept and nothing is shown.
  if (fraction == 0.0) {
    saveStarted_ = now;
    return;
  }
  // A save shorter than 100 ms never reaches the bar, and nothing is sent when no display was
  // given.
  if (now - saveStarted_ < kShowSavesAfter || !saveDisplay_) return;
  const double percent = fraction * 100.0;
  // Example: with 12.4 shown, 13.0 is dropped as less than a point more, while 13.5 is shown and
  // becomes the new mark.
  if (shownPercent_ >= 0 && percent - shownPercent_ < 1.0) return;
  shownPercent_ = percent;
  // The display is copied into the lambda and only the file's name is sent, since the window runs
  // it later.
  Post([display = saveDisplay_, name = host::FileNameOf(path), percent] { display(name, percent); });
}

void RunThreadHost::Saved(const std::string& path) {
  written_.insert(path);
  // The empty name clears the bar's save display; it is sent only if a percent was shown for this
  // save.
  if (shownPercent_ >= 0 && saveDisplay_) Post([display = saveDisplay_] { display(std::string(), 0); });
  shownPercent_ = -1;
}

}  // namespace zavotrel::ui
