/*
 * Writes records as CSV to a file descriptor, in UTF-8 (with or without a byte-order mark) or in
 * an encoding iconv converts to. Each record is built in UTF-8 in record_, converted whole into
 * buffer_, and written out by Flush once the buffer reaches 1 MiB. The destructor writes nothing,
 * so the caller calls Flush after the last record.
 */
#include "spreadsheet/csv/csv_writer.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "spreadsheet/csv/text_decoding.hpp"

namespace zavotrel::spreadsheet {
namespace {

constexpr std::size_t kFlushAt = std::size_t{1} << 20;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string Lowered(std::string_view name) {
  std::string lowered(name);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

// Names are matched with ASCII letters lowered; an empty name counts as plain UTF-8.
bool IsPlainUtf8(const std::string& name) {
  const std::string lowered = Lowered(name);
  return lowered.empty() || lowered == "utf-8" || lowered == "utf8";
}

bool IsUtf8WithBom(const std::string& name) {
  const std::string lowered = Lowered(name);
  return lowered == "utf-8-bom" || lowered == "utf8-bom";
}

bool NeedsQuotes(std::string_view field, char separator) {
  if (field.empty()) return false;
  if (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' || field.back() == '\t') return true;
  for (const char c : field)
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

}  // namespace

bool IsKnownOutputEncoding(const std::string& name) { return IsUtf8WithBom(name) || IsKnownEncoding(name); }

CsvWriter::CsvWriter(int fd, const CsvOutputDialect& dialect) : fd_(fd), dialect_(dialect) {
  if (IsUtf8WithBom(dialect.encoding)) {
    encodingName_ = "UTF-8 with a byte-order mark";
    buffer_.append(kBom);
  } else if (IsPlainUtf8(dialect.encoding)) {
    encodingName_ = "UTF-8";
  } else {
    encodingName_ = dialect.encoding;
    // Converts from UTF-8 into the named encoding; convert_ stays at (iconv_t)-1 for both UTF-8
    // forms, which is how WriteRecord and the destructor tell them apart.
    convert_ = ::iconv_open(dialect.encoding.c_str(), "UTF-8");
    if (convert_ == reinterpret_cast<iconv_t>(-1))
      throw std::invalid_argument("\"" + dialect.encoding + "\" is no encoding this system can write");
  }
}

CsvWriter::~CsvWriter() {
  if (convert_ != reinterpret_cast<iconv_t>(-1)) ::iconv_close(convert_);
}

void CsvWriter::AppendField(std::string_view field) {
  if (!NeedsQuotes(field, dialect_.separator)) {
    record_.append(field);
    return;
  }
  record_.push_back('"');
  for (const char c : field) {
    if (c == '"') record_.push_back('"');
    record_.push_back(c);
  }
  record_.push_back('"');
}

std::size_t CsvWriter::WriteRecord(const std::vector<std::string_view>& fields) {
  record_.clear();
  fieldEnds_.clear();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) record_.push_back(dialect_.separator);
    AppendField(fields[i]);
    // The end of each field in record_, quoting and separator included, so a failing byte offset
    // can be mapped back to its field.
    fieldEnds_.push_back(record_.size());
  }
  record_.append(dialect_.crlf ? "\r\n" : "\n");
  if (convert_ == reinterpret_cast<iconv_t>(-1)) {
    buffer_.append(record_);
  } else {
    // Converted whole, so that separators and line ends take the encoding's own form too (UTF-16).
    const std::size_t kept = buffer_.size();
    // Room is reserved at four output bytes per input byte plus 16; the unused part is cut off
    // once the conversion is done.
    buffer_.resize(kept + record_.size() * 4 + 16);
    char* in = record_.data();
    std::size_t inLeft = record_.size();
    char* out = buffer_.data() + kept;
    std::size_t outLeft = buffer_.size() - kept;
    if (::iconv(convert_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
      buffer_.resize(kept);
      ::iconv(convert_, nullptr, nullptr, nullptr, nullptr);
      const std::size_t at = static_cast<std::size_t>(in - record_.data());
      std::size_t field = 0;
      while (field + 1 < fieldEnds_.size() && fieldEnds_[field] <= at) ++field;
      return field;
    }
    buffer_.resize(buffer_.size() - outLeft);
  }
  if (buffer_.size() >= kFlushAt) Flush();
  return std::string_view::npos;
}

void CsvWriter::WriteEmptyRecord() {
  // No fields give a record that is only the line end.
  const std::size_t refused = WriteRecord({});
  (void)refused;  // a line end is in every encoding
}

void CsvWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    // A write may take only part of the buffer; the loop goes on from where it stopped, and is
    // retried when a signal interrupts it.
    const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::strerror(errno));
    }
    done += static_cast<std::size_t>(written);
  }
  buffer_.clear();
}

}  // namespace zavotrel::spreadsheet
