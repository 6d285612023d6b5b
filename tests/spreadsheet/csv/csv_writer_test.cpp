/*
 * Tests the CSV writer's quoting, separators, line ends, byte-order mark and code pages by writing
 * records to a temporary file and reading the bytes back. It also tests two helpers that turn
 * cells into text for CSV output: raw values, and display text with a decimal comma. The Written
 * helper drives every writer case: it opens a descriptor, writes each record, notes any record the
 * writer refuses, flushes, closes, and returns the notes followed by the file's bytes.
 */
#include "spreadsheet/csv/csv_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "spreadsheet/format/cell_display.hpp"
#include "spreadsheet/format/number_format.hpp"
#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

using testing::ReadFile;
using testing::TempDir;

// What the writer puts in a file for `records`; a refused record shows as "refused N".
std::string Written(const std::vector<std::vector<std::string_view>>& records, const CsvOutputDialect& dialect) {
  // The temporary directory lives until the function returns, so the file still exists when it is
  // read back after the writer's scope and the close.
  TempDir dir;
  const std::string path = dir.File("out.csv");
  // The helper opens and closes the descriptor itself; the writer's scope ends before ::close, so
  // the writer is gone by the time the descriptor is closed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string refused;
  {
    CsvWriter writer(fd, dialect);
    for (const auto& fields : records) {
      // WriteRecord returns npos for a record it wrote; any other value is the index of the field
      // it could not write, e.g. 2 in the Latin-1 case below.
      if (const std::size_t at = writer.WriteRecord(fields); at != std::string_view::npos)
        refused += "refused " + std::to_string(at) + ";";
    }
    // Flush is called inside the writer's scope so that any buffered bytes reach the file before
    // it is closed and read.
    writer.Flush();
  }
  ::close(fd);
  // Refusal notes come first, so a refused record still shows even though none of its bytes are in
  // the file.
  return refused + ReadFile(path);
}

// Each field is written alone as a one-field record in the default dialect, whose line end is CR
// LF, so every expected text ends with it.
TEST(CsvWriterQuoting, QuotesOnlyWhatAReaderWouldOtherwiseSplitOrTrim) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"cr\ronly", "\"cr\ronly\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"in side", "in side"},
      {"semi;colon", "semi;colon"},  // not the separator here
      {"=1+2", "=1+2"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Written({{c.field}}, {}), std::string(c.written) + "\r\n") << c.field;
}

TEST(CsvWriterDialect, SeparatorLineEndAndByteOrderMark) {
  const std::vector<std::vector<std::string_view>> records = {{"a", "b;c", "", "d"}, {}, {"e"}};
  EXPECT_EQ(Written(records, {}), "a,b;c,,d\r\n\r\ne\r\n");
  // With ';' as separator, "b;c" now needs quotes, and crlf = false ends each record with a lone
  // LF; the empty record still writes its line end.
  EXPECT_EQ(Written(records, {.separator = ';', .crlf = false}), "a;\"b;c\";;d\n\ne\n");
  EXPECT_EQ(Written(records, {.separator = '\t'}), "a\tb;c\t\td\r\n\r\ne\r\n");
  // The utf-8-bom encoding puts the byte-order mark before the first record, while naming UTF-8
  // writes no mark.
  EXPECT_EQ(Written({{"x"}}, {.encoding = "utf-8-bom"}), "\xEF\xBB\xBFx\r\n");
  EXPECT_EQ(Written({{"x"}}, {.encoding = "UTF-8"}), "x\r\n");
}

TEST(CsvWriterDialect, CodePagesTakeWholeRecordsAndRefuseWhatTheyCannotHold) {
  // Separators and line ends take the encoding's own form too.
  EXPECT_EQ(Written({{"caf\xC3\xA9", "x"}}, {.encoding = "windows-1252"}), "caf\xE9,x\r\n");
  // In UTF-16LE each ASCII character, the comma, CR and LF included, takes two bytes with the zero
  // second, so "a,b" and its line end take 10 bytes.
  EXPECT_EQ(Written({{"a", "b"}}, {.encoding = "UTF-16LE"}), std::string("a\0,\0b\0\r\0\n\0", 10));
  // The third field cannot be written in Latin-1: the record is left out whole, the next goes on.
  EXPECT_EQ(Written({{"a", "\xC3\xA9", "\xE6\x97\xA5", "b"}, {"next"}}, {.encoding = "ISO-8859-1"}),
            "refused 2;next\r\n");
  // An unknown encoding name makes the constructor throw, so the failure shows before any record
  // is written.
  EXPECT_THROW(CsvWriter(1, {.encoding = "no-such-code-page"}), std::invalid_argument);
}

// --values raw: every digit, ISO 8601 dates and times, TRUE and FALSE.
TEST(RawValueText, ValuesInFull) {
  const struct {
    double value;
    const char* format;
    const char* raw;
  } cases[] = {
      {0.1 + 0.2, "General", "0.30000000000000004"},
      {1234.5, "#,##0.00", "1234.5"},
      {0.125, "0%", "0.125"},
      {-0.0, "General", "0"},
      {1.5e20, "0.00E+00", "1.5e+20"},
      {4006381333931, "0", "4006381333931"},
      {43835, "yyyy-mm-dd", "2020-01-05"},
      {43835.5625, "m/d/yyyy h:mm", "2020-01-05T13:30:00"},
      {43835.5625, "yyyy-mm-dd", "2020-01-05T13:30:00"},  // the value, not what the format leaves out
      {0.5625, "h:mm", "13:30:00"},
      {1.5, "[h]:mm:ss", "36:00:00"},
      {0.5 + 0.25 / 86400, "h:mm:ss.000", "12:00:00.250"},
      {-1, "yyyy-mm-dd", "-1"},  // no calendar shows it
  };
  SheetData sheet("S");
  std::string text;
  for (const auto& c : cases) {
    // The one string is reused across calls and compared whole, so each call must replace its
    // content. Number formats leave the full value, while date and time formats turn it into ISO
    // 8601.
    RawValueTextInto(text, sheet, Cell::MakeNumber(1, c.value, InternFormat(c.format)));
    EXPECT_EQ(text, c.raw) << c.value << " " << c.format;
  }
  // A boolean replaces the previous number's text with TRUE.
  RawValueTextInto(text, sheet, Cell::MakeBoolean(1, true));
  EXPECT_EQ(text, "TRUE");
}

TEST(DecimalCommaText, NumbersSwapTheirMarksAndDatesKeepTheirs) {
  const struct {
    double value;
    const char* format;
    const char* shown;
  } cases[] = {
      {1234.56, "#,##0.00", "1.234,56"},
      {0.5, "0.0", "0,5"},
      {0.125, "0.0%", "12,5%"},
      {1234567, "#,##0", "1.234.567"},
      {43835, "dd.mm.yyyy", "05.01.2020"},
      {43835, "m/d/yyyy", "1/5/2020"},
  };
  SheetData sheet("S");
  std::string text;
  for (const auto& c : cases) {
    // Number formats swap their marks, e.g. 1234.56 with #,##0.00 shows 1.234,56, while the dots
    // and slashes of date formats stay as written.
    DisplayTextWithDecimalCommaInto(text, sheet, Cell::MakeNumber(1, c.value, InternFormat(c.format)));
    EXPECT_EQ(text, c.shown) << c.format;
  }
}

}  // namespace
}  // namespace zavotrel::spreadsheet
