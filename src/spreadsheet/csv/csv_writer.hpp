#pragma once
#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::spreadsheet {

// How a CSV file is written.
struct CsvOutputDialect {
  char separator = ',';
  bool crlf = true;  // else LF alone
  // Empty or UTF-8: UTF-8 without a byte-order mark; "utf-8-bom": with one; else any name iconv knows.
  std::string encoding;
};

// True for the encodings CsvWriter takes: what IsKnownEncoding takes, and "utf-8-bom".
bool IsKnownOutputEncoding(const std::string& name);

// Writes records to a file descriptor through a buffer of its own. A field is quoted only when
// it must be (RFC 4180): when it holds the separator, a quote, CR or LF, or starts or ends with a
// blank, which readers would otherwise trim; quotes inside are doubled.
class CsvWriter {
 public:
  // Throws std::invalid_argument for an encoding this system cannot write.
  CsvWriter(int fd, const CsvOutputDialect& dialect);
  ~CsvWriter();
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // The fields of one record, in UTF-8. Returns the index of the first field the encoding cannot
  // hold, with nothing written; else writes the record and returns npos.
  std::size_t WriteRecord(const std::vector<std::string_view>& fields);
  // An empty line: a row without fields.
  void WriteEmptyRecord();
  // Writes out what the buffer holds; throws std::runtime_error with the system's reason.
  void Flush();

  const std::string& EncodingName() const { return encodingName_; }

 private:
  void AppendField(std::string_view field);
  void Encode();

  int fd_;
  CsvOutputDialect dialect_;
  std::string encodingName_;
  iconv_t convert_ = reinterpret_cast<iconv_t>(-1);
  std::string record_;  // the record in UTF-8
  std::vector<std::size_t> fieldEnds_;
  std::string buffer_;  // encoded, waiting for Flush
};

}  // namespace zavotrel::spreadsheet
