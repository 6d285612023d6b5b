/*
 * Gives a job of a run that converts several files at once a host of its own. HostSnapshot::Take
 * reads the list, mode, split option and output folder once on the run's thread, and each value or
 * exception is kept as it came. JobHost answers those reads from the snapshot. It keeps what the
 * job shows in `shown_` until Replay passes it to another host in the same order. Questions and
 * options go to the run's host one job at a time under the shared lock, and the stop flag ends the
 * job at its next Yield.
 */
#include "conversion/job_host.hpp"

#include <stdexcept>

#include "host/error_trap.hpp"

namespace zavotrel::conversion {
namespace {

// Any std::exception becomes its what() text and anything else becomes "Unknown error", so a
// failed read is stored instead of escaping Take; `value` then stays default-built.
template <typename T, typename Reader>
HostSnapshot::Read<T> ReadOnce(Reader&& read) {
  HostSnapshot::Read<T> result;
  try {
    result.value = read();
  } catch (const std::exception& error) {
    result.error = error.what();
  } catch (...) {
    result.error = "Unknown error";
  }
  return result;
}

}  // namespace

template <typename T>
const T& HostSnapshot::Read<T>::Get() const {
  // The stored text comes back as a std::runtime_error on every call, so callers see the host's
  // message but not its exception type.
  if (error) throw std::runtime_error(*error);
  return value;
}
// Get is defined here rather than in the header, so each type the snapshot reads needs its
// instantiation listed.
template struct HostSnapshot::Read<std::string>;
template struct HostSnapshot::Read<host::ConversionMode>;
template struct HostSnapshot::Read<int16_t>;

std::shared_ptr<const HostSnapshot> HostSnapshot::Take(host::Host& host, int32_t bound) {
  auto snapshot = std::make_shared<HostSnapshot>();
  snapshot->count = bound;
  // A bound of zero or less reserves nothing, and the loop below reads no entries.
  snapshot->entries.reserve(static_cast<std::size_t>(bound > 0 ? bound : 0));
  // The host's list is numbered from 1, so entry i lands at position i - 1.
  for (int32_t i = 1; i <= bound; ++i)
    snapshot->entries.push_back(ReadOnce<std::string>([&] { return host.ListEntry(i); }));
  snapshot->mode = ReadOnce<host::ConversionMode>([&] { return host.Mode(); });
  snapshot->splitOption = ReadOnce<int16_t>([&] { return host.SplitOption(); });
  snapshot->outputFolder = ReadOnce<std::string>([&] { return host.OutputFolder(); });
  return snapshot;
}

std::string JobHost::ListEntry(int32_t index) {
  // An index of 0 or above `count` throws before the vector is touched, so entries the snapshot
  // never read are never indexed.
  if (index < 1 || index > snapshot_->count) throw std::out_of_range("Index out of bounds");
  return snapshot_->entries[static_cast<std::size_t>(index - 1)].Get();
}

// Nothing is displayed; only the value is checked, and NaN fails because both comparisons are
// false.
void JobHost::SetProgressValue(double percent) {
  // The run shows the progress of all its jobs; a wrong value is still the job's error.
  if (!(percent >= 0 && percent <= 100)) throw std::out_of_range("Invalid property value");
}

void JobHost::Yield() {
  // The flag is polled at each Yield, so a stop takes effect only where the job yields, by
  // throwing host::RunStopped.
  if (stop_.load(std::memory_order_relaxed)) throw host::RunStopped{};
}

void JobHost::ShowMessage(const std::string& text) { shown_.push_back({Shown::Kind::Message, text, {}, {}}); }

void JobHost::WorkbookWritten(const std::string& path) {
  shown_.push_back({Shown::Kind::WorkbookWritten, path, {}, {}});
}

void JobHost::ShowClosingMessage(const host::ClosingMessage& message) {
  shown_.push_back({Shown::Kind::ClosingMessage, {}, {}, message});
}

void JobHost::ShowErrorReport(const std::string& title, const std::string& text) {
  shown_.push_back({Shown::Kind::ErrorReport, title, text, {}});
}

void JobHost::ShowFileProblem(const std::string& text) { shown_.push_back({Shown::Kind::FileProblem, text, {}, {}}); }

bool JobHost::AskYesNo(const std::string& text) {
  // Each call that reaches the run's host holds `hostLock_`, so jobs on other threads ask their
  // questions one after another.
  std::lock_guard lock(hostLock_);
  return runHost_.AskYesNo(text);
}

std::optional<std::string> JobHost::InputBox(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) {
  std::lock_guard lock(hostLock_);
  return runHost_.InputBox(prompt, title, defaultText);
}

std::optional<std::string> JobHost::SizeInputBox(host::SizeAxis axis, const std::string& prompt,
                                                 const std::string& title, const std::string& defaultText) {
  std::lock_guard lock(hostLock_);
  return runHost_.SizeInputBox(axis, prompt, title, defaultText);
}

host::WorkbookOptions JobHost::Options() {
  std::lock_guard lock(hostLock_);
  return runHost_.Options();
}

host::CsvOutputOptions JobHost::CsvOutput() {
  std::lock_guard lock(hostLock_);
  return runHost_.CsvOutput();
}

spreadsheet::ConventionChoice JobHost::NumberConventionChoice() {
  std::lock_guard lock(hostLock_);
  return runHost_.NumberConventionChoice();
}

void JobHost::NoteNumberConvention(const std::string& source, spreadsheet::NumberConvention convention) {
  Shown shown{Shown::Kind::NumberConvention, source, {}, {}, convention};
  shown_.push_back(std::move(shown));
}

void JobHost::NoteTextEncoding(const std::string& source, const std::string& encoding, bool certain) {
  shown_.push_back({Shown::Kind::TextEncoding, source, encoding, {}, {}, certain});
}

// Each kind goes to the host method of the same name, with the fields its constructor filled:
// `first` alone, `first` and `second`, or `closing`.
void JobHost::Replay(host::Host& host) const {
  for (const Shown& shown : shown_) {
    switch (shown.kind) {
      case Shown::Kind::ErrorReport: host.ShowErrorReport(shown.first, shown.second); break;
      case Shown::Kind::FileProblem: host.ShowFileProblem(shown.first); break;
      case Shown::Kind::Message: host.ShowMessage(shown.first); break;
      case Shown::Kind::ClosingMessage: host.ShowClosingMessage(shown.closing); break;
      case Shown::Kind::WorkbookWritten: host.WorkbookWritten(shown.first); break;
      case Shown::Kind::NumberConvention: host.NoteNumberConvention(shown.first, shown.convention); break;
      case Shown::Kind::TextEncoding: host.NoteTextEncoding(shown.first, shown.second, shown.certain); break;
    }
  }
}

}  // namespace zavotrel::conversion
