// The four split procedures over workbooks made for each case; pieces read back by openpyxl and
// by our own reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "conversion/split_cells_blocks.hpp"
#include "conversion/split_rows_columns.hpp"
#include "split_fixture.hpp"
#include "support/scripted_host.hpp"

namespace zavotrel::conversion {
namespace {

using testing::Grid;
using testing::ListFolder;
using testing::NamedGrid;
using testing::PieceCells;
using testing::ReadFile;
using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;
using Pieces = std::map<std::string, PieceCells>;

// The four split procedures under test. kAllProcedures lists them for the tests that run each one
// in turn.
enum class Procedure { Row, Column, EachCell, Blocks };
const char* NameOf(Procedure p) {
  switch (p) {
    case Procedure::Row: return "SplitFileByRow";
    case Procedure::Column: return "SplitFileByColumn";
    case Procedure::EachCell: return "SplitFileByEachCell";
    case Procedure::Blocks: return "SplitFileByEveryXRowYCol";
  }
  return "?";
}
constexpr Procedure kAllProcedures[] = {Procedure::Row, Procedure::Column, Procedure::EachCell, Procedure::Blocks};

// Builds the whole text a shown error report must equal: the description, the procedure's name and
// the statement number where it failed, then the support request text.
std::string Report(Procedure p, const std::string& description, int statement) {
  return "ErrorReport Application Error|" + description + "\r\nin Zavotrel2021/08/31.Excel1." + NameOf(p) +
         " at line " + std::to_string(statement) + "\r\r" + testing::SupportRequest();
}

// "sales-0001.xlsx" …
std::string Piece(int number) {
  char name[32];
  // %04d pads to four digits without cutting longer numbers, so 12 gives sales-0012.xlsx and 10000
  // gives sales-10000.xlsx. 32 bytes hold even the largest int32.
  std::snprintf(name, sizeof name, "sales-%04d.xlsx", number);
  return name;
}

// Each test gets a temporary folder with src and out. The source is always src/sales.xlsx, so the
// pieces in out are named sales-0001.xlsx onward.
class SplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_.Path() / "src");
    fs::create_directory(dir_.Path() / "out");
    host_.outputFolder = dir_.File("out");
  }

  std::string Source(const std::vector<Grid>& sheets) {
    // Every call saves over the same source path, so a loop can rebuild the workbook for each
    // case.
    testing::MakeWorkbook(source_, sheets);
    return source_;
  }
  // Runs one procedure; `a` is the step (4 asks) or the block's rows, `b` the block's columns.
  void Split(Procedure p, int32_t a = 1, int32_t b = 1) { Split(host_, p, a, b); }
  // The host is a parameter so that a test can use a host of its own. Row and Column read only a,
  // and EachCell reads neither size.
  void Split(host::Host& host, Procedure p, int32_t a, int32_t b) {
    switch (p) {
      case Procedure::Row: SplitFileByRow(host, source_, a); break;
      case Procedure::Column: SplitFileByColumn(host, source_, a); break;
      case Procedure::EachCell: SplitFileByEachCell(host, source_); break;
      case Procedure::Blocks: SplitFileByEveryXRowYCol(host, source_, a, b); break;
    }
  }
  // ReadPieces also compares our reader with openpyxl through EXPECTs of its own, so each call is
  // a check in itself.
  Pieces Written() { return testing::ReadPieces(dir_.Path() / "out"); }
  std::vector<std::string> Names() { return ListFolder(dir_.Path() / "out"); }

  TempDir dir_;
  ScriptedHost host_;
  // Built from dir_, which is declared above it and so is constructed first; the two members must
  // keep this order.
  std::string source_ = dir_.File("src/sales.xlsx");
};

TEST_F(SplitTest, RowsAndColumnsGiveWholeLinesCountedFromTheFirst) {
  Grid tenRows = NamedGrid(10, 2);
  tenRows[4] = {"", ""};  // rows 5 and 8 empty
  tenRows[7] = {"", ""};
  struct Case {
    const char* what;
    Procedure procedure;
    int32_t step;
    std::optional<std::string> answer;  // to the step prompt
    Grid grid;
    Pieces pieces;
  };
  // With rows 5 and 8 empty, rows by 3 keeps each row at its offset within the step, so rows 4 to
  // 6 give piece 2 cells in rows 1 and 3 only. Steps count from row 1, not from the used range: C3
  // alone falls in the second step of 2, so piece 1 is written empty and C keeps its letter.
  const Case cases[] = {
      {"rows by 3 with empty rows", Procedure::Row, 3, {}, tenRows,
       {{Piece(1), {"A1=A1", "B1=B1", "A2=A2", "B2=B2", "A3=A3", "B3=B3"}},
        {Piece(2), {"A1=A4", "B1=B4", "A3=A6", "B3=B6"}},
        {Piece(3), {"A1=A7", "B1=B7", "A3=A9", "B3=B9"}},
        {Piece(4), {"A1=A10", "B1=B10"}}}},
      {"columns by 2", Procedure::Column, 2, {}, NamedGrid(2, 5),
       {{Piece(1), {"A1=A1", "B1=B1", "A2=A2", "B2=B2"}},
        {Piece(2), {"A1=C1", "B1=D1", "A2=C2", "B2=D2"}},
        {Piece(3), {"A1=E1", "A2=E2"}}}},
      {"rows by 1", Procedure::Row, 1, {}, NamedGrid(3, 1),
       {{Piece(1), {"A1=A1"}}, {Piece(2), {"A1=A2"}}, {Piece(3), {"A1=A3"}}}},
      {"a step longer than the sheet", Procedure::Row, 4, "5", NamedGrid(3, 2),
       {{Piece(1), {"A1=A1", "B1=B1", "A2=A2", "B2=B2", "A3=A3", "B3=B3"}}}},
      {"a step of exactly 4, typed", Procedure::Column, 4, "4", NamedGrid(1, 6),
       {{Piece(1), {"A1=A1", "B1=B1", "C1=C1", "D1=D1"}}, {Piece(2), {"A1=E1", "B1=F1"}}}},
      {"one row split by rows", Procedure::Row, 2, {}, NamedGrid(1, 4),
       {{Piece(1), {"A1=A1", "B1=B1", "C1=C1", "D1=D1"}}}},
      {"one column split by columns", Procedure::Column, 3, {}, NamedGrid(3, 1),
       {{Piece(1), {"A1=A1", "A2=A2", "A3=A3"}}}},
      {"used range away from A1", Procedure::Row, 2, {}, {{}, {}, {"", "", "C3"}},
       {{Piece(1), {}}, {Piece(2), {"C1=C3"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.Path() / "out");
    fs::create_directory(dir_.Path() / "out");
    host_.calls.clear();
    // Only cases with a step of 4 need an answer, and the answer becomes the real step: 5 on a
    // 3-row sheet gives one piece.
    if (c.answer) host_.inputAnswers = {c.answer};
    Source({c.grid});
    Split(c.procedure, c.step);
    EXPECT_EQ(Written(), c.pieces);
    // gtest builds the streamed message only when the check fails, so Shown()[0] is read only when
    // reports were counted.
    EXPECT_EQ(host_.ErrorReports(), 0) << host_.Shown()[0];
    EXPECT_EQ(host_.CallsStartingWith({"Input"}).size(), c.step == 4 ? 1u : 0u);
  }
}

TEST_F(SplitTest, EachCellAndBlocks) {
  struct Case {
    const char* what;
    Procedure procedure;
    int32_t rows, columns;
    Grid grid;
    Pieces pieces;
  };
  const Grid threeByThree = NamedGrid(3, 3);
  // EachCell gives one piece per non-empty cell, numbered without gaps. Blocks go down a column
  // band before moving right: in 4 x 4 by 2 x 2, piece 2 is rows 3 to 4 of A to B and piece 3 is
  // rows 1 to 2 of C to D. Blocks at the edge of 3 x 3 shrink to what is there.
  const Case cases[] = {
      {"each cell of 2 x 2", Procedure::EachCell, 0, 0, {{"a", "b"}, {"c", "d"}},
       {{Piece(1), {"A1=a"}}, {Piece(2), {"A1=b"}}, {Piece(3), {"A1=c"}}, {Piece(4), {"A1=d"}}}},
      {"each cell of a sparse 3 x 3", Procedure::EachCell, 0, 0, {{"x", "", ""}, {"", "", ""}, {"", "", "y"}},
       {{Piece(1), {"A1=x"}}, {Piece(2), {"A1=y"}}}},
      {"blocks 2 x 2 of 4 x 4", Procedure::Blocks, 2, 2, NamedGrid(4, 4),
       {{Piece(1), {"A1=A1", "B1=B1", "A2=A2", "B2=B2"}},
        {Piece(2), {"A1=A3", "B1=B3", "A2=A4", "B2=B4"}},
        {Piece(3), {"A1=C1", "B1=D1", "A2=C2", "B2=D2"}},
        {Piece(4), {"A1=C3", "B1=D3", "A2=C4", "B2=D4"}}}},
      {"blocks 2 x 2 of 3 x 3", Procedure::Blocks, 2, 2, threeByThree,
       {{Piece(1), {"A1=A1", "B1=B1", "A2=A2", "B2=B2"}},
        {Piece(2), {"A1=A3", "B1=B3"}},
        {Piece(3), {"A1=C1", "A2=C2"}},
        {Piece(4), {"A1=C3"}}}},
      {"blocks 1 x 2 of 2 x 4", Procedure::Blocks, 1, 2, NamedGrid(2, 4),
       {{Piece(1), {"A1=A1", "B1=B1"}}, {Piece(2), {"A1=A2", "B1=B2"}},
        {Piece(3), {"A1=C1", "B1=D1"}}, {Piece(4), {"A1=C2", "B1=D2"}}}},
      {"blocks 2 x 1 of 4 x 2", Procedure::Blocks, 2, 1, NamedGrid(4, 2),
       {{Piece(1), {"A1=A1", "A2=A2"}}, {Piece(2), {"A1=A3", "A2=A4"}},
        {Piece(3), {"A1=B1", "A2=B2"}}, {Piece(4), {"A1=B3", "A2=B4"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.Path() / "out");
    fs::create_directory(dir_.Path() / "out");
    Source({c.grid});
    Split(c.procedure, c.rows, c.columns);
    EXPECT_EQ(Written(), c.pieces);
    EXPECT_EQ(host_.ErrorReports(), 0);
  }
}

TEST_F(SplitTest, EachCellCarriesTheShownTextIntoA1) {
  // Each text must come back as the same shown text in A1 of its own piece, whatever value the
  // source made of it.
  Source({{{"$5.00", "2020-01-05", "1,234", "007", "=1+2"}}});
  Split(Procedure::EachCell);
  const std::vector<std::string> shown = {"$5.00", "2020-01-05", "1,234", "007", "=1+2"};
  ASSERT_EQ(Names().size(), shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto app = spreadsheet::SpreadsheetApp::Create();
    app->Workbooks().Open(dir_.File("out/" + Piece(static_cast<int>(i) + 1)));
    EXPECT_EQ(app->ActiveSheet()->Cells(1, 1).Text(), shown[i]);
  }
  // The first piece holds the number 5, not a text, so $5.00 is shown from a number rather than
  // stored as a string.
  const auto currency = testing::ReadWithOpenpyxl(dir_.File("out/" + Piece(1)));
  ASSERT_EQ(currency.size(), 1u);
  EXPECT_EQ(currency[0].value, "5");
  EXPECT_EQ(currency[0].type, "n");
  // ReadWithOpenpyxl gives values as JSON, so the quotes mean =1+2 arrives as a string and not as
  // a formula.
  EXPECT_EQ(testing::ReadWithOpenpyxl(dir_.File("out/" + Piece(5)))[0].value, "\"=1+2\"");
}

TEST_F(SplitTest, EmptySheetsGiveNoPieceALoneA1GivesOneAndSheetsShareOneSequence) {
  for (Procedure p : kAllProcedures) {
    SCOPED_TRACE(NameOf(p));
    fs::remove_all(dir_.Path() / "out");
    fs::create_directory(dir_.Path() / "out");
    host_.calls.clear();
    // An empty sheet first: the numbering starts with the next sheet's pieces.
    Source({{}, {{"a", "b"}, {"c", "d"}}, {{"lone"}}, {{""}}, NamedGrid(2, 2)});
    // Sizes of 2 serve all four procedures: Row and Column take the first as the step, Blocks
    // takes both and EachCell neither. The empty sheet and the sheet whose only cell is empty give
    // no piece.
    Split(p, 2, 2);
    std::vector<std::string> expected;
    switch (p) {
      case Procedure::Row:
      case Procedure::Column:
      // Each non-empty sheet fits in one piece of 2, and "|" marks where one piece ends and the
      // next begins.
      case Procedure::Blocks: expected = {"A1=a", "B1=b", "A2=c", "B2=d", "|", "A1=lone", "|", "A1=A1", "B1=B1", "A2=A2", "B2=B2"}; break;
      case Procedure::EachCell: expected = {"A1=a", "|", "A1=b", "|", "A1=c", "|", "A1=d", "|", "A1=lone", "|",
                                            "A1=A1", "|", "A1=B1", "|", "A1=A2", "|", "A1=B2"}; break;
    }
    std::vector<std::string> got;
    int number = 0;
    for (const auto& [name, cells] : Written()) {
      EXPECT_EQ(name, Piece(++number));
      if (number > 1) got.push_back("|");
      got.insert(got.end(), cells.begin(), cells.end());
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(host_.ErrorReports(), 0);
    // The caption left behind names one past the last piece: three pieces leave string 4, and nine
    // single cells leave string 10.
    EXPECT_EQ(host_.progressCaption, "Processing string " + std::to_string(number + 1) + " in file " + source_);
  }
}

TEST_F(SplitTest, PiecesBeyond9999AreNumberedInFull) {
  // 10001 one-row pieces cross from four-digit to five-digit numbers, and piece 10000 must hold
  // row 10000's cell at A1.
  Source({NamedGrid(10001, 1)});
  Split(Procedure::Row, 1);
  const auto names = Names();
  ASSERT_EQ(names.size(), 10001u);
  for (const char* name : {"sales-0001.xlsx", "sales-9999.xlsx", "sales-10000.xlsx", "sales-10001.xlsx"})
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
  const auto last = testing::ReadWithOpenpyxl(dir_.File("out/sales-10000.xlsx"));
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].coordinate + "=" + last[0].value, "A1=\"A10000\"");
  EXPECT_EQ(host_.ErrorReports(), 0);
}

TEST_F(SplitTest, OnlyAStepOf4AsksAndTheQuestionComesBackUntilAnsweredWithAWholeStep) {
  Source({NamedGrid(6, 6)});
  for (int32_t step : {1, 2, 3}) {
    Split(Procedure::Row, step);
    Split(Procedure::Column, step);
  }
  EXPECT_TRUE(host_.CallsStartingWith({"Input"}).empty());

  fs::remove_all(dir_.Path() / "out");
  fs::create_directory(dir_.Path() / "out");
  host_.calls.clear();
  // Each answer except the last is refused, and the question comes back with the reason. 0.4 is
  // refused like 0 and -2 as below one, and 2147483648 is one past the largest int32.
  host_.inputAnswers = {"", "abc", "0", "-2", "0.4", "2147483648", "2.5"};
  Split(Procedure::Row, 4);
  // Asked again, the question says first why the answer was refused.
  const std::string asked = "Split at every x number of rows:||3";
  const std::string atLeastOne = "The size must be a whole number of at least 1.\n\n";
  EXPECT_EQ(host_.CallsStartingWith({"Input"}),
            (std::vector<std::string>{"Input " + asked, "Input No number was given.\n\n" + asked,
                                      "Input \"abc\" is not a number.\n\n" + asked, "Input " + atLeastOne + asked,
                                      "Input " + atLeastOne + asked, "Input " + atLeastOne + asked,
                                      "Input The size must be at most 2,147,483,647.\n\n" + asked}));
  // With 2.5 taken as 2 here and 3.5 as 4 below, halves round to the even whole number.
  EXPECT_EQ(Names(), (std::vector<std::string>{Piece(1), Piece(2), Piece(3)}));  // 2.5 gives 2

  host_.calls.clear();
  host_.inputAnswers = {"3.5"};
  // With the log cleared and a single good answer, 3.5 is accepted at the first asking, and the
  // columns prompt has its own wording.
  Split(Procedure::Column, 4);
  EXPECT_EQ(host_.CallsStartingWith({"Input"}), (std::vector<std::string>{"Input Split at every x number of columns:||3"}));
  EXPECT_EQ(Written().at(Piece(2)), (PieceCells{"A1=E1", "B1=F1", "A2=E2", "B2=F2", "A3=E3", "B3=F3", "A4=E4", "B4=F4",
                                                "A5=E5", "B5=F5", "A6=E6", "B6=F6"}));  // 3.5 gives 4
  EXPECT_EQ(host_.ErrorReports(), 0);
}

TEST_F(SplitTest, CancellingTheStepPromptEndsTheSplitWithoutPiecesOrAnotherPrompt) {
  for (Procedure procedure : {Procedure::Row, Procedure::Column}) {
    Source({NamedGrid(4, 4)});
    host_.calls.clear();
    host_.inputAnswers = {"x", std::nullopt, "2"};  // asked again after "x", then cancelled
    Split(procedure, 4);
    EXPECT_EQ(host_.CallsStartingWith({"Input"}).size(), 2u);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(host_.ErrorReports(), 0);
  }
}

TEST_F(SplitTest, APromptThatCannotBeShownEndsTheProcedureWithoutPieces) {
  Source({NamedGrid(2, 2)});
  // The first prompt fails, yet it still appears among the shown calls. The failure is then
  // reported at the prompt's statement, and no piece is made.
  host_.FailOn("Input", 1, "No answer can be read");
  Split(Procedure::Row, 4);
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{"Input Split at every x number of rows:||3",
                                                     Report(Procedure::Row, "No answer can be read", 102)}));
  EXPECT_TRUE(Names().empty());
}

TEST_F(SplitTest, CaptionCountsOnAndTheOutputFolderIsReadForEveryPiece) {
  Source({NamedGrid(3, 1)});
  fs::create_directory(dir_.Path() / "other");
  int captions = 0;
  // onYield runs on every yield. The first time the caption reads string 2, piece 1 is already
  // saved, so moving the folder then sends pieces 2 and 3 to other, given with a trailing slash.
  host_.onYield = [&] {
    if (host_.progressCaption == "Processing string 2 in file " + source_ && captions++ == 0)
      host_.outputFolder = dir_.File("other") + "/";
  };
  Split(Procedure::Row, 1);
  const auto captionCalls = host_.CallsStartingWith({"Caption"});
  // A caption follows each piece and names the next one, so three pieces give strings 2 to 4.
  EXPECT_EQ(captionCalls, (std::vector<std::string>{"Caption Processing string 2 in file " + source_,
                                                    "Caption Processing string 3 in file " + source_,
                                                    "Caption Processing string 4 in file " + source_}));
  EXPECT_EQ(Names(), (std::vector<std::string>{Piece(1)}));
  EXPECT_EQ(ListFolder(dir_.Path() / "other"), (std::vector<std::string>{Piece(2), Piece(3)}));
  // The folder is asked for once per piece, which is what lets the move take effect in the middle
  // of the split.
  EXPECT_EQ(host_.CallsStartingWith({"OutputFolder"}).size(), 3u);
}

TEST_F(SplitTest, AnOldPieceIsReplacedAndAPieceThatCannotBeWrittenIsReportedWhileTheNextIsTried) {
  Source({NamedGrid(3, 1)});
  // A plain text file under piece 1's name must be replaced by the real piece. A folder under
  // piece 2's name makes that save fail.
  WriteFile(dir_.File("out/" + Piece(1)), "old piece");
  fs::create_directory(dir_.Path() / "out" / Piece(2));  // a folder in the way
  for (Procedure p : {Procedure::Row, Procedure::EachCell, Procedure::Blocks}) {
    SCOPED_TRACE(NameOf(p));
    host_.calls.clear();
    Split(p, 1, 1);
    const int saveAs = p == Procedure::EachCell ? 148 : 162;
    ASSERT_EQ(host_.ErrorReports(), 1);
    EXPECT_NE(host_.Shown()[0].find("out/" + Piece(2)), std::string::npos) << host_.Shown()[0];
    EXPECT_NE(host_.Shown()[0].find("\r\nin Zavotrel2021/08/31.Excel1." + std::string(NameOf(p)) + " at line " +
                                    std::to_string(saveAs) + "\r\r"),
              std::string::npos)
        << host_.Shown()[0];
    // The blocking folder is removed before reading back, because ReadPieces would take it for an
    // .xlsx file. It is put back for the next procedure.
    fs::remove(dir_.Path() / "out" / Piece(2));
    EXPECT_EQ(Written(), (Pieces{{Piece(1), {"A1=A1"}}, {Piece(3), {"A1=A3"}}}));
    fs::create_directory(dir_.Path() / "out" / Piece(2));
  }
}

// A write that fails part-way (here: the file size limit) leaves the old piece as it was.
TEST_F(SplitTest, ASaveThatFailsLeavesTheOldPieceIntact) {
  Source({NamedGrid(2, 1)});
  WriteFile(dir_.File("out/" + Piece(1)), "old piece");
  // Files may grow to only 100 bytes during the split, so the saves fail part-way.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // SIGXFSZ is ignored so that writing past the limit fails with an error instead of ending the
  // test process.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit tight = before;
  tight.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  Split(Procedure::Row, 1);
  // The limit and the signal are restored before the checks, so reading back and later tests can
  // write freely.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(host_.ErrorReports(), 2);
  EXPECT_EQ(ReadFile(dir_.File("out/" + Piece(1))), "old piece");
  EXPECT_EQ(Names(), (std::vector<std::string>{Piece(1)}));  // no half-written file beside it
}

TEST_F(SplitTest, AWorkbookThatCannotBeOpenedIsReportedOnceAndGivesNoPieces) {
  // The garbage file exists but is not a workbook, while missing.xlsx does not exist at all; both
  // must fail at the open.
  WriteFile(dir_.File("src/garbage.xlsx"), "PK\x03\x04 not really a workbook");
  for (const std::string& source : {dir_.File("src/missing.xlsx"), dir_.File("src/garbage.xlsx")}) {
    source_ = source;
    for (Procedure p : kAllProcedures) {
      SCOPED_TRACE(NameOf(p) + std::string(" ") + source);
      host_.calls.clear();
      Split(p, 2, 2);
      ASSERT_EQ(host_.ErrorReports(), 1);
      // Row and Column open the workbook at a different statement number from EachCell and Blocks.
      const int open = p == Procedure::Row || p == Procedure::Column ? 108 : 100;
      EXPECT_NE(host_.Shown()[0].find("\r\nin Zavotrel2021/08/31.Excel1." + std::string(NameOf(p)) + " at line " +
                                      std::to_string(open) + "\r\r"),
                std::string::npos)
          << host_.Shown()[0];
      EXPECT_TRUE(Names().empty());
    }
  }
}

TEST_F(SplitTest, StepsBeyondTheSheetStillEndAndKeepEveryCell) {
  // Cells at the sheet's far edges.
  {
    // The source is built cell by cell, because a grid reaching XFD1048576, the last cell of a
    // sheet, would be huge.
    auto app = spreadsheet::SpreadsheetApp::Create();
    auto book = app->Workbooks().Add();
    auto sheet = book->ActiveSheet();
    sheet->Cells(1, 1).SetValue("first");
    sheet->Cells(1, 703).SetValue("AAA1");
    sheet->Cells(1048576, 16384).SetValue("last");
    book->SaveAs(source_);
  }
  struct Case {
    const char* what;
    Procedure procedure;
    int32_t a, b;
    std::optional<std::string> answer;
    Pieces pieces;
  };
  // The largest step must end after one pass. Rows by 1048575 leave the last row alone as piece
  // 2's row 1. Columns by 8192 move XFD to LCB, since 16384 - 8192 = 8192. Blocks of 1048575 x
  // 16000 go down the first 16000 columns and then the last 384, which gives two empty pieces and
  // last at NT1 (column 384).
  const Case cases[] = {
      {"rows, the largest step", Procedure::Row, 4, 0, "2147483647",
       {{Piece(1), {"A1=first", "AAA1=AAA1", "XFD1048576=last"}}}},
      {"rows, the last row alone in the last piece", Procedure::Row, 4, 0, "1048575",
       {{Piece(1), {"A1=first", "AAA1=AAA1"}}, {Piece(2), {"XFD1=last"}}}},
      {"columns past ZZ", Procedure::Column, 4, 0, "8192",
       {{Piece(1), {"A1=first", "AAA1=AAA1"}}, {Piece(2), {"LCB1048576=last"}}}},
      {"columns, the largest step", Procedure::Column, 4, 0, "2147483647",
       {{Piece(1), {"A1=first", "AAA1=AAA1", "XFD1048576=last"}}}},
      {"rows, the largest fixed step", Procedure::Row, 2147483647, 0, {},
       {{Piece(1), {"A1=first", "AAA1=AAA1", "XFD1048576=last"}}}},
      {"blocks of the largest size", Procedure::Blocks, 2147483647, 2147483647, {},
       {{Piece(1), {"A1=first", "AAA1=AAA1", "XFD1048576=last"}}}},
      {"blocks of the largest rows, narrow", Procedure::Blocks, 2147483647, 8192, {},
       {{Piece(1), {"A1=first", "AAA1=AAA1"}}, {Piece(2), {"LCB1048576=last"}}}},
      {"blocks past ZZ and the last row", Procedure::Blocks, 1048575, 16000, {},
       {{Piece(1), {"A1=first", "AAA1=AAA1"}}, {Piece(2), {}}, {Piece(3), {}}, {Piece(4), {"NT1=last"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.Path() / "out");
    fs::create_directory(dir_.Path() / "out");
    host_.calls.clear();
    if (c.answer) host_.inputAnswers = {c.answer};
    Split(c.procedure, c.a, c.b);
    // Empty pieces are compared too: a block inside the sheet is written even when none of its
    // cells has a value.
    EXPECT_EQ(Written(), c.pieces);
    // Positions past the sheet are numbers like any other: no "Overflow".
    EXPECT_EQ(host_.CallsStartingWith({"ErrorReport"}), std::vector<std::string>{});
  }
}

TEST_F(SplitTest, SizesBelowOneAreReportedAndTheProcedureEnds) {
  Source({NamedGrid(3, 3)});
  struct Case {
    Procedure procedure;
    int32_t a, b;
    int statement;
  };
  // Fixed sizes below one are not asked for again but reported as an invalid argument. Row and
  // Column share one statement number, and Blocks has another.
  const Case cases[] = {{Procedure::Row, 0, 0, 132},   {Procedure::Column, -5, 0, 132},
                        {Procedure::Blocks, 0, 2, 124}, {Procedure::Blocks, 2, -1, 124}};
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.procedure));
    host_.calls.clear();
    Split(c.procedure, c.a, c.b);
    EXPECT_EQ(host_.Shown(), (std::vector<std::string>{Report(c.procedure, "Invalid procedure call or argument", c.statement)}));
    EXPECT_TRUE(Names().empty());
  }
}

// A failing Host call is reported at its statement, and the procedure carries on with the next
// piece: the piece whose path could not be made is not saved, and its number is spent.
TEST_F(SplitTest, FailingStatementsAreReportedWithTheirNumbersAndTheSplitGoesOn) {
  Source({NamedGrid(1, 3)});
  struct Case {
    Procedure procedure;
    const char* call;
    int nth;
    int statement;
    std::vector<std::string> names;
  };
  // A failed OutputFolder spends its piece's number, so Column's first failure leaves pieces 2 and
  // 3. A failing Caption or Yield leaves the pieces written; Row gets one piece because the sheet
  // has one row.
  const Case cases[] = {
      {Procedure::Column, "OutputFolder", 1, 158, {Piece(2), Piece(3)}},
      {Procedure::Column, "Caption", 2, 168, {Piece(1), Piece(2), Piece(3)}},
      {Procedure::Column, "Yield", 1, 120, {Piece(1), Piece(2), Piece(3)}},
      {Procedure::Row, "Yield", 2, 134, {Piece(1)}},
      {Procedure::EachCell, "OutputFolder", 2, 144, {Piece(1), Piece(3)}},
      {Procedure::EachCell, "Caption", 3, 154, {Piece(1), Piece(2), Piece(3)}},
      {Procedure::EachCell, "Yield", 3, 124, {Piece(1), Piece(2), Piece(3)}},
      {Procedure::Blocks, "OutputFolder", 3, 158, {Piece(1), Piece(2)}},
      {Procedure::Blocks, "Yield", 3, 134, {Piece(1), Piece(2), Piece(3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.procedure)) + " " + c.call + " " + std::to_string(c.nth));
    fs::remove_all(dir_.Path() / "out");
    fs::create_directory(dir_.Path() / "out");
    // A fresh host for each case, so the nth call is counted within this run alone and host_ stays
    // as SetUp left it.
    ScriptedHost host;
    host.outputFolder = dir_.File("out");
    host.FailOn(c.call, c.nth, "host::Host failure");
    Split(host, c.procedure, 1, 1);
    EXPECT_EQ(host.Shown(), (std::vector<std::string>{Report(c.procedure, "host::Host failure", c.statement)}));
    EXPECT_EQ(Names(), c.names);
  }
}

}  // namespace
}  // namespace zavotrel::conversion
