#include "spreadsheet/csv/csv_record_scanner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavotrel::spreadsheet {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Every record the scanner gives, each field with its shape: "q" quoted and closed cleanly,
// "x" quoted with text after the closing quote, "u" left open, nothing when unquoted.
class Collector {
 public:
  bool BeginRecord(const char*) {
    open_.clear();
    return true;
  }
  void Field(std::string_view text, const CsvFieldShape& shape) {
    std::string mark = !shape.quoted ? "" : shape.closedCleanly ? "q:" : shape.unterminated ? "u:" : "x:";
    open_.push_back(mark + std::string(text));
  }
  bool EndRecord() {
    records.push_back(open_);
    return true;
  }
  Records records;

 private:
  std::vector<std::string> open_;
};

Records ScanWhole(std::string_view text, char separator = ',') {
  Collector sink;
  ScanCsvRecords(text, separator, sink);
  return sink.records;
}

struct ScanCase {
  std::string text;
  Records expected;
};

// The texts whose quoting is hardest to get right; some are not RFC 4180.
const std::vector<ScanCase>& Cases() {
  static const std::vector<ScanCase> cases = {
      {"a,\"b,c\",\"say \"\"hi\"\"\"\n", {{"a", "q:b,c", "q:say \"hi\""}}},
      {"\"x\ny\"\r\nz", {{"q:x\ny"}, {"z"}}},
      {"ab\"c,d\"\n", {{"ab\"c", "d\""}}},
      // Text after the closing quote: the field as written, to the next stop.
      {"2,\"x\"y\n", {{"2", "x:\"x\"y"}}},
      {"\"x\"y,z", {{"x:\"x\"y", "z"}}},
      {"\"a\"\"b\"c", {{"x:\"a\"\"b\"c"}}},
      {"\"a,b\"c,d", {{"x:\"a,b\"c", "d"}}},
      {"\"x\" ,y", {{"x:\"x\" ", "y"}}},
      // Quotes in the trailing text open nothing; a line end there ends the record.
      {"\"x\"y\"z,w\"\nv", {{"x:\"x\"y\"z", "w\""}, {"v"}}},
      {"\"x\"y\r\n\"p\"q\rr", {{"x:\"x\"y"}, {"x:\"p\"q"}, {"r"}}},
      {"\"x\"\"\n", {{"u:x\"\n"}}},
      // Line breaks inside the quotes still become LF when the field is kept as written.
      {"\"a\r\nb\rc\"d,e\r\n", {{"x:\"a\nb\nc\"d", "e"}}},
      {"\"\"x,\"\"", {{"x:\"\"x", "q:"}}},
      {"a,\"b", {{"a", "u:b"}}},
      {"a,", {{"a", ""}}},
  };
  return cases;
}

TEST(CsvRecordScanner, CutsFieldsAsWrittenWhereQuotingIsNotRfc4180) {
  for (const auto& c : Cases()) EXPECT_EQ(ScanWhole(c.text), c.expected) << ::testing::PrintToString(c.text);
}

// Text arriving piece by piece: scanning what has arrived, then resuming where the scan stopped
// with the whole text, gives the records of one scan, wherever the text was cut.
TEST(CsvRecordScanner, ResumingAfterAnyCutGivesTheRecordsOfOneScan) {
  for (const auto& c : Cases()) {
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      Collector sink;
      CsvRecordScanner<Collector> scanner(',', sink);
      const std::string_view text(c.text);
      const std::size_t taken = scanner.Scan(text.substr(0, cut), false);
      ASSERT_LE(taken, cut);
      const std::size_t rest = scanner.Scan(text.substr(taken), true);
      EXPECT_EQ(taken + rest, text.size());
      EXPECT_EQ(sink.records, c.expected) << ::testing::PrintToString(c.text) << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace zavotrel::spreadsheet
