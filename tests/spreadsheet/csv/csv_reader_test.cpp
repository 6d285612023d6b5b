#include "spreadsheet/csv/csv_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "spreadsheet/csv/cell_typing.hpp"
#include "spreadsheet/csv/typing_marker.hpp"
#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/model/core_budget.hpp"
#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"
#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

using Grid = std::vector<std::vector<std::string>>;

// The sheet row by row; an absent cell reads "", a cell that is not text "#<number>".
Grid GridOf(const SheetData& sheet) {
  Grid grid;
  for (uint32_t r = 1; r <= sheet.RowCount(); ++r) {
    std::vector<std::string> row;
    for (const Cell& cell : sheet.Row(r)) {
      row.resize(cell.column - 1);
      row.push_back(cell.type == CellType::Text ? std::string(sheet.TextOf(cell)) : "#" + std::to_string(cell.number));
    }
    grid.push_back(std::move(row));
  }
  return grid;
}

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (char16_t unit : std::u16string(1, u'\uFEFF') + std::u16string(text)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

class CsvFiles {
 protected:
  WorkbookData Read(const std::string& bytes, const std::string& name = "data.csv") {
    const std::string path = dir_.File(name);
    testing::WriteFile(path, bytes);
    return ReadCsvWorkbook(path);
  }
  // The message of the error that reading gives, or "no error".
  std::string ErrorOf(const std::string& bytes, const std::string& name = "data.csv") {
    try {
      Read(bytes, name);
    } catch (const SpreadsheetError& error) {
      return error.what();
    }
    return "no error";
  }
  testing::TempDir dir_;
};

struct ShapeCase {
  const char* name;
  std::string bytes;
  Grid expected;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }


class CsvShapeTest : public CsvFiles, public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CsvShapeTest, ReadsCells) {
  const WorkbookData book = Read(GetParam().bytes);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0]->Name(), "Sheet1");
  EXPECT_EQ(GridOf(*book.sheets[0]), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, CsvShapeTest,
    ::testing::Values(ShapeCase{"Comma", "a,b,c\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
                      ShapeCase{"Semicolon", "a;b,c\nd;e\n", {{"a", "b,c"}, {"d", "e"}}},
                      ShapeCase{"Tab", "a\tb c\nd\te\n", {{"a", "b c"}, {"d", "e"}}},
                      ShapeCase{"Pipe", "a|b;c\nd|e\n", {{"a", "b;c"}, {"d", "e"}}},
                      ShapeCase{"QuotesHideSeparators", "\"a,b\",c\n\"d;e\",f\n", {{"a,b", "c"}, {"d;e", "f"}}},
                      ShapeCase{"OneColumn", "alpha\nbe;ta\ngamma\n", {{"alpha"}, {"be;ta"}, {"gamma"}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Quoting, CsvShapeTest,
    ::testing::Values(
        // A cell's line break is LF, whatever the file had inside the quotes.
        ShapeCase{"LineBreaksBecomeLineFeeds", "\"one\r\ntwo\",x\r\n\"three\nfour\rfive\r\r\n\",y\r\n",
                  {{"one\ntwo", "x"}, {"three\nfour\nfive\n\n", "y"}}},
        ShapeCase{"UnterminatedQuoteEndsAtTheEndWithNothingAdded", "a,\"b", {{"a", "b"}}},
        ShapeCase{"DeleteAndOtherControlsKept", "a\x7F" "b,\"\x01\x1F\"\n", {{"a\x7F" "b", "\x01\x1F"}}},
        ShapeCase{"DoubledQuotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{"say \"hi\"", "\""}}},
        ShapeCase{"StrayQuoteInUnquotedFieldIsText", "ab\"c,d\"\n", {{"ab\"c", "d\""}}},
        // Not RFC 4180: kept as written, up to the separator after the closing quote.
        ShapeCase{"TextAfterClosingQuoteKeepsTheFieldAsWritten", "\"ab\"c,\"x\"\"y\"z\n", {{"\"ab\"c", "\"x\"\"y\"z"}}},
        ShapeCase{"TextAfterClosingQuoteEndsAtTheNextSeparator", "\"a,b\"c,d\n\"x\" \"y\",z\n",
                  {{"\"a,b\"c", "d"}, {"\"x\" \"y\"", "z"}}},
        ShapeCase{"UnterminatedQuoteKeepsTheRest", "a,\"bc\nd,\"\"e", {{"a", "bc\nd,\"e"}}},
        ShapeCase{"EmptyQuotedFieldGivesNoCell", "\"\",x\n", {{"", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SeparatorLine, CsvShapeTest,
    ::testing::Values(ShapeCase{"NamesTheSeparatorAndIsNoData", "sep=;\r\na;b,c\n", {{"a", "b,c"}}},
                      ShapeCase{"AnyLetterCaseAndAnySeparator", "SEP=:\na:b\n", {{"a", "b"}}},
                      ShapeCase{"AloneInTheFile", "sep=|", {}},
                      ShapeCase{"OnlyOnTheFirstLine", "a,b\nsep=;\n", {{"a", "b"}, {"sep=;"}}},
                      ShapeCase{"NotFollowedByALineEndIsData", "sep=ab\n", {{"sep=ab"}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Lines, CsvShapeTest,
    ::testing::Values(ShapeCase{"RaggedRows", "a,b,c\nd\ne,f\n", {{"a", "b", "c"}, {"d"}, {"e", "f"}}},
                      ShapeCase{"NoFinalLineEnd", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
                      ShapeCase{"CarriageReturnsOnly", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
                      ShapeCase{"MixedLineEnds", "a\r\nb\rc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
                      ShapeCase{"BlankLinesKeepTheirRows", "a\n\n\nb\r\n\r\nc\n\n", {{"a"}, {}, {}, {"b"}, {}, {"c"}}},
                      ShapeCase{"EmptyFieldsGiveNoCell", "a,,c,\n,b\n", {{"a", "", "c"}, {"", "b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Encodings, CsvShapeTest,
    ::testing::Values(ShapeCase{"Utf8MarkDropped", "\xEF\xBB\xBFname,city\nZo\xC3\xAB,K\xC3\xB6ln\n",
                                {{"name", "city"}, {"Zo\xC3\xAB", "K\xC3\xB6ln"}}},
                      ShapeCase{"Utf16LittleEndian", Utf16Bytes(u"name;city\r\nZo\u00EB;\u6771\u4EAC\r\n", false),
                                {{"name", "city"}, {"Zo\xC3\xAB", "\xE6\x9D\xB1\xE4\xBA\xAC"}}},
                      ShapeCase{"Utf16BigEndian", Utf16Bytes(u"name;city\r\nZo\u00EB;\u6771\u4EAC\r\n", true),
                                {{"name", "city"}, {"Zo\xC3\xAB", "\xE6\x9D\xB1\xE4\xBA\xAC"}}},
                      ShapeCase{"Windows1252LineAmongUtf8", "Zo\xC3\xAB,K\xC3\xB6ln\nCaf\xE9,\x80uro\nna\xC3\xAFve,x\n",
                                {{"Zo\xC3\xAB", "K\xC3\xB6ln"}, {"Caf\xC3\xA9", "\xE2\x82\xACuro"}, {"na\xC3\xAFve", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

class CsvReaderTest : public CsvFiles, public ::testing::Test {};

TEST_F(CsvReaderTest, EmptyFieldsAndBlankLinesMakeNoCells) {
  const WorkbookData book = Read("\"\",,a\n\n,\n");
  const SheetData& sheet = *book.sheets[0];
  EXPECT_EQ(sheet.CellCount(), 1u);
  ASSERT_NE(sheet.Find(1, 3), nullptr);
  EXPECT_EQ(sheet.Find(1, 1), nullptr);
}

TEST_F(CsvReaderTest, EmptyFileGivesOneEmptySheet) {
  for (const std::string bytes : {"", "\xEF\xBB\xBF", "\n\r\n\n"}) {
    const WorkbookData book = Read(bytes);
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0]->Name(), "Sheet1");
    EXPECT_TRUE(book.sheets[0]->Empty());
  }
}

TEST_F(CsvReaderTest, RepeatedTextsAreStoredOnce) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "north,south\n";
  const WorkbookData book = Read(bytes);
  EXPECT_EQ(book.sheets[0]->CellCount(), 2000u);
  EXPECT_EQ(book.sheets[0]->SharedTexts()->Size(), 2u);
}

// A column of texts that never repeat stops being looked up, one beside it that repeats keeps
// its texts once; every cell still reads back as written, the late repeats of the first included.
TEST_F(CsvReaderTest, TextsReadBackWhetherOrNotTheirColumnRepeats) {
  constexpr int kRows = 20'000;
  std::string bytes;
  for (int i = 0; i < kRows; ++i)
    bytes += "id-" + std::to_string(i < kRows / 2 ? i : i % 7) + ",kind-" + std::to_string(i % 3) + "\n";
  const WorkbookData book = Read(bytes);
  const Grid grid = GridOf(*book.sheets[0]);
  ASSERT_EQ(grid.size(), std::size_t{kRows});
  for (int i = 0; i < kRows; ++i) {
    const std::vector<std::string> expected{"id-" + std::to_string(i < kRows / 2 ? i : i % 7), "kind-" + std::to_string(i % 3)};
    ASSERT_EQ(grid[i], expected) << "row " << i + 1;
  }
  const SheetData& sheet = *book.sheets[0];
  EXPECT_LT(sheet.SharedTexts()->Size(), std::size_t{kRows} + 10);
}

// Typing itself is TypeField's business; here only that every field goes through it, quoted or
// not, and that a typed field keeps the format it was given.
TEST_F(CsvReaderTest, FieldsAreTyped) {
  const auto typed = TypeField("1,234");
  ASSERT_TRUE(typed.has_value());
  const WorkbookData book = Read("\"1,234\",007\n");
  const SheetData& sheet = *book.sheets[0];
  const Cell* number = sheet.Find(1, 1);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->type, CellType::Number);
  EXPECT_EQ(number->number, 1234);
  EXPECT_EQ(number->format, typed->format);
  const Cell* text = sheet.Find(1, 2);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->type, CellType::Text);
  EXPECT_EQ(sheet.TextOf(*text), "007");
}

TEST_F(CsvReaderTest, RowsBeyondTheLastRowContinueOnTheNextSheet) {
  std::string bytes;
  bytes.reserve(2 * kMaxRows + 16);
  for (uint32_t i = 1; i < kMaxRows; ++i) bytes += "x\n";
  bytes += "last\nnext\n\n";
  const WorkbookData book = Read(bytes);
  ASSERT_EQ(book.sheets.size(), 2u);
  const SheetData& first = *book.sheets[0];
  const SheetData& second = *book.sheets[1];
  EXPECT_EQ(first.RowCount(), kMaxRows);
  EXPECT_EQ(first.CellCount(), kMaxRows);
  ASSERT_NE(first.Find(kMaxRows, 1), nullptr);
  EXPECT_EQ(first.TextOf(*first.Find(kMaxRows, 1)), "last");
  EXPECT_EQ(second.Name(), "Sheet2");
  EXPECT_EQ(GridOf(second), (Grid{{"next"}}));
}

TEST_F(CsvReaderTest, TrailingBlankLinesMakeNoExtraSheet) {
  std::string bytes;
  bytes.reserve(2 * kMaxRows + 16);
  for (uint32_t i = 0; i < kMaxRows; ++i) bytes += "x\n";
  bytes += "\n\n";
  const WorkbookData book = Read(bytes);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0]->RowCount(), kMaxRows);
}

TEST_F(CsvReaderTest, RowWiderThanTheSheetIsAnErrorNamingFileAndLine) {
  std::string widest = "x";
  for (uint32_t i = 1; i < kMaxColumns; ++i) widest += ",x";
  const WorkbookData book = Read(widest + "\n");
  EXPECT_EQ(book.sheets[0]->Row(1).size(), kMaxColumns);

  // Line 5: the quoted field's line break counts, the blank line too.
  const std::string bytes = "\"a\nb\",c\n\n" + widest + "\n" + widest + ",\n";
  EXPECT_EQ(ErrorOf(bytes, "wide.csv"), dir_.File("wide.csv") + ", line 5: the row has more than 16,384 fields");
}

TEST_F(CsvReaderTest, FieldLongerThanACellHoldsIsAnErrorNamingFileAndLine) {
  auto repeat = [](const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  struct LengthCase {
    std::string field;
    bool fits;
  };
  const LengthCase cases[] = {
      {repeat("a", kMaxCellChars), true},
      {repeat("a", kMaxCellChars + 1), false},
      {repeat("\xC3\xA9", kMaxCellChars), true},  // twice as many bytes, as many characters
      {repeat(emoji, kMaxCellChars / 2) + "a", true},
      {repeat(emoji, kMaxCellChars / 2 + 1), false},
      {"\"" + repeat("a", kMaxCellChars) + "\"", true},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.field.size());
    const std::string bytes = "head\r\nx;" + c.field + "\r\n";
    if (c.fits) {
      EXPECT_EQ(Read(bytes).sheets[0]->CellCount(), 3u);
    } else {
      EXPECT_EQ(ErrorOf(bytes, "long.csv"), dir_.File("long.csv") + ", line 2: a field is longer than 32,767 characters");
    }
  }
  // An unterminated quote that swallows the rest of the file says so.
  const std::string message = ErrorOf("a\nb,\"" + repeat("c\n", kMaxCellChars));
  EXPECT_NE(message.find(", line 2: "), std::string::npos) << message;
  EXPECT_NE(message.find("quote is never closed"), std::string::npos) << message;
}

TEST_F(CsvReaderTest, NulBytesAreNotText) {
  std::string bytes = "name,city\nZoe,Bonn\nLee,Rome\nAmy,Oslo\n";
  bytes += '\0';
  bytes += "\nKim,Riga\n";
  const std::string message = ErrorOf(bytes, "binary.csv");
  EXPECT_NE(message.find(dir_.File("binary.csv")), std::string::npos) << message;
  EXPECT_NE(message.find("not a text file"), std::string::npos) << message;
}

TEST_F(CsvReaderTest, TextOfAKnownFormIsReadAsItStands) {
  // What the joiner writes: UTF-8 with a NUL that a UTF-16 file held, and a "sep=" row of data.
  const std::string path = dir_.File("joined.txt");
  testing::WriteFile(path, std::string("sep=;\r\na\0b,\"x;y\"\r\n", 18));
  const WorkbookData book = ReadUtf8DelimitedWorkbook(path, ',');
  EXPECT_EQ(GridOf(*book.sheets[0]), (Grid{{"sep=;"}, {std::string("a\0b", 3), "x;y"}}));
}

// Fields are typed in batches, on another core when the conversion may use one: every cell,
// its type, value and format, comes out as when typed on the reading core, and a typing marker
// between two batches' worth of records takes effect at its own record.
TEST_F(CsvReaderTest, TypingOnAnotherCoreGivesTheSameCellsAsTypingHere) {
  constexpr int kRecords = 60'000;
  std::string text = TypingMarkerLine({});
  for (int i = 0; i < kRecords; ++i) {
    if (i == kRecords / 2) text += TypingMarkerLine({.decimal = DecimalMark::Comma, .dates = DateOrder::DayFirst});
    const bool comma = i >= kRecords / 2;
    text += std::to_string(i) + "," + (comma ? "\"1,5\"" : "1.5") + ",0" + std::to_string(i % 9 + 1) + "/02/2021,name " +
            std::to_string(i % 13) + ",TRUE\n";
  }
  const std::string path = dir_.File("joined.txt");
  testing::WriteFile(path, text);
  // Every cell as one line: row, column, type, value or text, format.
  auto cellsOf = [&](unsigned cores) {
    const CoreBudget budget(cores);
    const WorkbookData book = ReadUtf8DelimitedWorkbook(path, ',', TextColumns{.positions = {1}, .headers = {}});
    std::vector<std::string> cells;
    const SheetData& sheet = *book.sheets.at(0);
    for (uint32_t r = 1; r <= sheet.RowCount(); ++r)
      for (const Cell& cell : sheet.Row(r))
        cells.push_back(std::to_string(r) + ":" + std::to_string(cell.column) + ":" + std::to_string(int(cell.type)) + ":" +
                        (cell.type == CellType::Text ? std::string(sheet.TextOf(cell)) : std::to_string(cell.number)) + ":" +
                        std::to_string(cell.format));
    return cells;
  };
  const std::vector<std::string> here = cellsOf(1);
  ASSERT_EQ(here.size(), std::size_t{kRecords} * 5);
  EXPECT_TRUE(cellsOf(4) == here);
  const std::string textFormat = std::to_string(InternFormat("@"));
  EXPECT_EQ(here[0], "1:1:2:0:" + textFormat);
  // The last record before the marker and the first after it: 1.5 either way, and the dates
  // month-first, then day-first.
  const std::size_t before = (kRecords / 2 - 1) * 5, after = before + 5;
  EXPECT_EQ(here[before + 1].substr(0, here[before + 1].rfind(':')), std::to_string(kRecords / 2) + ":2:1:1.500000");
  EXPECT_EQ(here[after + 1].substr(0, here[after + 1].rfind(':')), std::to_string(kRecords / 2 + 1) + ":2:1:1.500000");
  EXPECT_NE(here[before + 2], here[after + 2]);
}

TEST_F(CsvReaderTest, UnreadableFileIsAnErrorWithTheReason) {
  const std::string missing = dir_.File("missing.csv");
  try {
    ReadCsvWorkbook(missing);
    ADD_FAILURE() << "no error";
  } catch (const SpreadsheetError& error) {
    EXPECT_EQ(std::string(error.what()), missing + ": cannot read the file: No such file or directory");
  }
  try {
    ReadCsvWorkbook(dir_.Path().string());
    ADD_FAILURE() << "no error";
  } catch (const SpreadsheetError& error) {
    EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos) << error.what();
  }
}


// The file is read in pieces of 1 MiB: records, quoted line breaks, CR LF pairs and stray
// Windows-1252 bytes that straddle a piece's end read as from a whole file, and so do records
// longer than a piece, one of which holds a stray byte only at its very end: that byte alone is
// Windows-1252, the UTF-8 before it stays.
TEST_F(CsvReaderTest, RecordsAcrossPieceEndsReadAsFromAWholeFile) {
  std::string bytes = "sep=;\r\n";
  Grid expected;
  for (int i = 0; bytes.size() < 3'500'000; ++i) {
    const bool eightBit = i % 7 == 0;
    const std::string cafe = eightBit ? "Caf\xE9" : "Caf\xC3\xA9";
    bytes += std::to_string(i) + "a;\"q \"\"x\"\"\r\ny\";" + cafe + "\r\n";
    expected.push_back({std::to_string(i) + "a", "q \"x\"\ny", "Caf\xC3\xA9"});
    if (i == 20000 || i == 40000) {
      // About 2 MiB in one line: 10,000 fields of é, then a byte that is not UTF-8.
      std::string field;
      for (int k = 0; k < 100; ++k) field += "\xC3\xA9";
      std::vector<std::string> row;
      for (int f = 0; f < 10000; ++f) {
        bytes += field + ";";
        std::string read;
        for (int k = 0; k < 100; ++k) read += "\xC3\xA9";
        row.push_back(read);
      }
      bytes += i == 40000 ? "\x80\n" : "end\n";
      row.push_back(i == 40000 ? "\xE2\x82\xAC" : "end");
      expected.push_back(row);
    }
  }
  const WorkbookData book = Read(bytes);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_TRUE(GridOf(*book.sheets[0]) == expected);

  // A line number far into the file counts every line before it, the "sep=" line included.
  const std::string wide = bytes + "x" + std::string(kMaxColumns, ';') + "\n";
  std::size_t lines = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) lines += bytes[at] == '\n' || (bytes[at] == '\r' && bytes[at + 1] != '\n');
  EXPECT_EQ(ErrorOf(wide, "wide.csv"),
            dir_.File("wide.csv") + ", line " + std::to_string(lines + 1) + ": the row has more than 16,384 fields");
}

// The address space this process has now, from /proc.
rlim_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
  return 0;
}

// A line of 1 GB, read from a pipe by a child process whose address space may grow by only
// 128 MiB: it is refused once past a limit, long before its end, and without holding it.
TEST_F(CsvReaderTest, GigabyteLineIsRefusedEarlyInBoundedMemory) {
  struct LineCase {
    const char* name;
    std::string pattern;  // repeated for 1 GB
    const char* refusal;
  };
  const LineCase cases[] = {
      {"many fields", "1,", "the row has more than 16,384 fields"},
      {"one long field", "abcd", "a field is longer than 32,767 characters"},
      {"one long quoted field of non-ASCII text", "\"\xC3\xA9\xC3\xA9", "a field is longer than 32,767 characters"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fifo = dir_.File(std::string("line-") + std::to_string(&c - cases) + ".csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct rlimit limit {};
      ::getrlimit(RLIMIT_AS, &limit);
      limit.rlim_cur = AddressSpaceBytes() + (128u << 20);
      ::setrlimit(RLIMIT_AS, &limit);
      try {
        ReadCsvWorkbook(fifo);
      } catch (const SpreadsheetError& error) {
        ::_exit(std::string(error.what()).find(c.refusal) != std::string::npos ? 0 : 3);
      } catch (...) {
        ::_exit(4);  // out of memory, most likely
      }
      ::_exit(5);
    }
    // Written here, piece by piece, until the reader closes its end.
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    std::string piece;
    while (piece.size() < (1u << 20)) piece += c.pattern;
    uint64_t written = 0;
    while (fd >= 0 && written < (uint64_t{1} << 30)) {
      const ssize_t n = ::write(fd, piece.data(), piece.size());
      if (n <= 0) break;
      written += static_cast<uint64_t>(n);
    }
    if (fd >= 0) ::close(fd);
    ::signal(SIGPIPE, previous);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(written, uint64_t{64} << 20) << "the reader went on reading the refused line";
  }
}

}  // namespace
}  // namespace zavotrel::spreadsheet
