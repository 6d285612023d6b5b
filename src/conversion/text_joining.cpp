#include "conversion/text_joining.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "conversion/file_descriptor.hpp"
#include "conversion/source_reading.hpp"
#include "host/error_trap.hpp"
#include "spreadsheet/csv/csv_dialect.hpp"
#include "spreadsheet/csv/csv_record_limits.hpp"
#include "spreadsheet/csv/csv_record_scanner.hpp"
#include "spreadsheet/csv/number_convention_sniffing.hpp"
#include "spreadsheet/csv/text_decoding.hpp"
#include "spreadsheet/csv/typing_marker.hpp"

namespace zavotrel::conversion {
namespace {

constexpr std::size_t kChunkBytes = 1 << 20;
constexpr uint64_t kRecordsPerCaption = 10000;

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("Cannot write", path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Bytes that oblige a field of the joined text to be quoted.
constexpr std::array<bool, 256> kNeedsQuotes = [] {
  std::array<bool, 256> needs{};
  needs[static_cast<unsigned char>(kJoinedTextSeparator)] = needs['"'] = needs['\n'] = needs['\r'] = true;
  return needs;
}();

// Writes the records of one source into the joined text: comma-separated, a field quoted only
// where it holds a comma, a quote or a line break, every record ended by CR LF. Whatever the
// source's own separator and quoting, the reader gets back exactly the source's fields.
class RecordCopier {
 public:
  RecordCopier(host::Host& host, host::Trap& trap, std::string_view text, const std::string& source,
               const std::string& destination, int fd, JoinedFirstRecord* first, const std::string* header)
      : host_(host), trap_(trap), limits_(text, source), source_(source), destination_(destination), fd_(fd),
        first_(first), header_(header) {
    out_.reserve(kChunkBytes + kChunkBytes / 2);
  }

  bool BeginRecord(const char* start) {
    limits_.BeginRecord(start);
    if (records_ == 0) firstStart_ = out_.size();
    return true;
  }

  void Field(std::string_view field, const spreadsheet::CsvFieldShape& shape) {
    limits_.CheckField(field, shape);
    if (limits_.FieldNumber() > 1) out_.push_back(kJoinedTextSeparator);
    bool quote = false;
    for (const char c : field) {
      if (kNeedsQuotes[static_cast<unsigned char>(c)]) {
        quote = true;
        break;
      }
    }
    // A field that starts with a byte-order mark keeps its quotes, wherever it stands: at the start
    // of the joined text the mark would be taken for the text's own. And a record that starts
    // like a typing marker would be taken for one.
    if (field.substr(0, 3) == "\xEF\xBB\xBF") quote = true;
    if (limits_.FieldNumber() == 1 && !field.empty() && field[0] == spreadsheet::kTypingMarkerLead) quote = true;
    if (!quote) {
      out_.append(field);
      return;
    }
    out_.push_back('"');
    for (std::size_t at = 0;;) {
      const std::size_t next = field.find('"', at);
      out_.append(field.substr(at, next == std::string_view::npos ? std::string_view::npos : next + 1 - at));
      if (next == std::string_view::npos) break;
      out_.push_back('"');
      at = next + 1;
    }
    out_.push_back('"');
  }

  // Says how the records that follow are typed.
  void Mark(spreadsheet::NumberConvention convention) {
    out_.append(spreadsheet::TypingMarkerLine(convention));
  }

  bool EndRecord() {
    out_.append("\r\n");
    // Nothing is flushed within a record: the first one is still whole in out_.
    if (records_ == 0 && first_) TellFirst();
    if (++records_ % kRecordsPerCaption == 0) {
      trap_.Run(114, [&] {
        host_.SetProgressCaption("Processing string " + std::to_string(records_) + " in file " + source_);
        host_.Repaint();
        host_.Yield();
      });
    }
    if (out_.size() >= kChunkBytes) Flush();
    return true;
  }

  void TellFirst() {
    const std::string_view record = std::string_view(out_).substr(firstStart_);
    first_->present = record.find_first_not_of(",\"\r\n") != std::string_view::npos;
    first_->bytes.assign(record);
    first_->offset = written_ + firstStart_;
    if (first_->present && header_ && record == *header_) {
      out_.resize(firstStart_);
      first_->dropped = true;
    }
  }

  void Flush() {
    written_ += out_.size();
    // The user knows the file being copied, not the temporary one it goes to.
    WriteAll(fd_, out_, destination_ + " (the copy of " + source_ + ")");
    out_.clear();
  }

 private:
  host::Host& host_;
  host::Trap& trap_;
  spreadsheet::CsvRecordLimits limits_;
  const std::string& source_;
  const std::string& destination_;
  int fd_;
  std::string out_;
  uint64_t records_ = 0;  // wide, so that no file is long enough to overflow it
  uint64_t written_ = 0;  // bytes flushed before out_
  JoinedFirstRecord* first_;
  const std::string* header_;
  std::size_t firstStart_ = 0;  // where the first record starts in out_
};

// Reads, decodes and parses the whole source, then writes its records.
void CopyRecords(host::Host& host, host::Trap& trap, int sourceFd, const std::string& source, const std::string& destination,
                 int destinationFd, JoinedFirstRecord* first, const std::string* header) {
  std::string text = ReadSourceBytes(host, sourceFd, source);
  const host::WorkbookOptions options = host.Options();
  spreadsheet::TextEncodingReport encoding;
  spreadsheet::DecodeTextToUtf8InPlace(text, source, options.encoding, &encoding);
  host.NoteTextEncoding(source, encoding.name, encoding.certain);
  const spreadsheet::CsvDialect dialect = spreadsheet::DecideDialect(text, options.separator);
  const spreadsheet::NumberConvention convention =
      spreadsheet::DecideNumberConvention(dialect.data, dialect.separator, host.NumberConventionChoice());
  RecordCopier copier(host, trap, text, source, destination, destinationFd, first, header);
  // The reader starts every source in the default convention: a source in another one says so
  // before its records and returns to the default after them, so the next source starts afresh.
  const bool marked = convention != spreadsheet::NumberConvention{};
  if (marked) copier.Mark(convention);
  spreadsheet::ScanCsvRecords(dialect.data, dialect.separator, copier);
  if (marked) copier.Mark(spreadsheet::NumberConvention{});
  copier.Flush();
  host.NoteNumberConvention(source, convention);
}

}  // namespace

bool JoinFilesFSO(host::Host& host, const std::string& source, const std::string& destination, int32_t index,
                  JoinedFirstRecord* first, const std::string* header) {
  host::Trap trap(host, host::ErrorLocation("Main", "JoinFilesFSO"));
  const bool fresh = index < 2;
  Descriptor out;
  Descriptor in;
  off_t lengthBefore = 0;
  bool complete = false;

  trap.Run(100, [&] { host.SetProgressCaption("Processing file " + source); });
  trap.Run(102, [&] { host.Repaint(); });
  trap.Run(104, [&] {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fresh ? O_TRUNC : O_APPEND);
    Descriptor fd(::open(destination.c_str(), flags, 0666));
    if (!fd) ThrowFileError("Cannot open", destination);
    struct stat info {};
    if (!fresh && ::fstat(fd.Get(), &info) == 0) lengthBefore = info.st_size;
    out = std::move(fd);
  });
  trap.Run(106, [&] { in = Descriptor(OpenSourceForReading(source)); });
  // Records are counted (108, 112) and the caption kept (114) inside the copy; reading, decoding
  // and writing them is 116. Without both files there is nothing to copy.
  if (out && in) {
    complete = trap.Run(116, [&] { CopyRecords(host, trap, in.Get(), source, destination, out.Get(), first, header); });
    // Half a file is worse than none: take back the records that did arrive.
    if (!complete && ::ftruncate(out.Get(), lengthBefore) != 0) {
      // The failure has been reported already; nothing more can be done here.
    }
  }
  trap.Run(120, [&] { in.Close(); });
  const bool closed = trap.Run(122, [&] {
    if (!out.Close()) ThrowFileError("Cannot write", destination + " (the copy of " + source + ")");
  });
  return complete && closed;
}

bool JoinedHeader::Take(const std::string& input, const JoinedFirstRecord& first) {
  if (!first.present) return false;
  if (!header_) {
    header_ = first.bytes;
    headerInput_ = input;
    return false;
  }
  if (first.bytes == *header_) return true;
  notes_.push_back(input + ": its first row differs from the header of " + headerInput_ + " and was kept as data.");
  return false;
}

}  // namespace zavotrel::conversion
