#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::conversion {

// What a run's host showed when the run began, for jobs that work on other threads: each read
// gives what the host gave (or throws what it threw), so a job behaves as a turn of the loop.
struct HostSnapshot {
  template <typename T>
  struct Read {
    T value{};
    std::optional<std::string> error;  // the host's exception, thrown again on every read
    const T& Get() const;
  };
  int32_t count = 0;
  std::vector<Read<std::string>> entries;  // entry i at i - 1
  Read<host::ConversionMode> mode;
  Read<int16_t> splitOption;
  Read<std::string> outputFolder;

  // Reads `host` on the calling thread: the list up to `bound`, the mode, split option and
  // output folder.
  static std::shared_ptr<const HostSnapshot> Take(host::Host& host, int32_t bound);
};

// The Host of one job of a run that converts several files at once. It answers from the
// snapshot, keeps what the job shows (error reports, notices, written workbooks) to be shown
// later in the order of the inputs, leaves the progress display to the run, and stops the job at
// its next yield once the run is stopped. Questions go to the run's host under `hostLock`.
class JobHost : public host::Host {
 public:
  // What the job showed, in order.
  struct Shown {
    enum class Kind { ErrorReport, FileProblem, Message, ClosingMessage, WorkbookWritten, NumberConvention, TextEncoding } kind;
    std::string first;   // the title, the text or the path
    std::string second;  // an error report's text, an encoding's name
    host::ClosingMessage closing;
    spreadsheet::NumberConvention convention;
    bool certain = true;  // of an encoding
  };

  JobHost(std::shared_ptr<const HostSnapshot> snapshot, const std::atomic<bool>& stop, host::Host& runHost,
          std::mutex& hostLock)
      : snapshot_(std::move(snapshot)), stop_(stop), runHost_(runHost), hostLock_(hostLock) {}

  const std::vector<Shown>& ShownSoFar() const { return shown_; }
  // Shows what the job showed on `host`, in the order it happened.
  void Replay(host::Host& host) const;

  int32_t ListCount() override { return snapshot_->count; }
  std::string ListEntry(int32_t index) override;
  host::ConversionMode Mode() override { return snapshot_->mode.Get(); }
  int16_t SplitOption() override { return snapshot_->splitOption.Get(); }
  std::string OutputFolder() override { return snapshot_->outputFolder.Get(); }
  void SetProgressValue(double percent) override;
  void SetProgressCaption(const std::string&) override {}
  void Repaint() override {}
  void SetPointer(host::MousePointer pointer) override { pointer_ = pointer; }
  host::MousePointer Pointer() override { return pointer_; }
  void Yield() override;
  void ShowMessage(const std::string& text) override;
  void WorkbookWritten(const std::string& path) override;
  void ShowClosingMessage(const host::ClosingMessage& message) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  void ShowErrorReport(const std::string& title, const std::string& text) override;
  void ShowFileProblem(const std::string& text) override;
  std::optional<std::string> SizeInputBox(host::SizeAxis axis, const std::string& prompt, const std::string& title,
                                          const std::string& defaultText) override;
  spreadsheet::ConventionChoice NumberConventionChoice() override;
  host::WorkbookOptions Options() override;
  host::CsvOutputOptions CsvOutput() override;
  void NoteNumberConvention(const std::string& source, spreadsheet::NumberConvention convention) override;
  void NoteTextEncoding(const std::string& source, const std::string& encoding, bool certain) override;

 private:
  std::shared_ptr<const HostSnapshot> snapshot_;
  const std::atomic<bool>& stop_;
  host::Host& runHost_;
  std::mutex& hostLock_;
  host::MousePointer pointer_ = host::MousePointer::Arrow;
  std::vector<Shown> shown_;
};

}  // namespace zavotrel::conversion
