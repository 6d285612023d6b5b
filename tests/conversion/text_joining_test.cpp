/*
 * Tests JoinFilesFSO(host, source, destination, index). Each call decodes one source on its own,
 * parses its records with whatever separator it uses, and writes them to the destination
 * comma-separated, in UTF-8, with CRLF line ends. Index 1 truncates the destination and higher
 * indexes append to it. Progress goes to the host as caption, Repaint and Yield calls, which
 * ScriptedHost records. A bad user file is shown as a "FileProblem" message with advice, and an
 * unexpected failure as an ErrorReport. The boolean result says whether the source was joined.
 */
#include "conversion/text_joining.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "support/scripted_host.hpp"
#include "support/test_support.hpp"

namespace zavotrel::conversion {
namespace {

using testing::ReadFile;
using testing::ScriptedHost;
using testing::TempDir;
using testing::WriteFile;

class JoinFiles : public ::testing::Test {
 protected:
  // Joins `bytes` as the only source into a fresh destination and gives what was written.
  std::string JoinFresh(const std::string& bytes) {
    // Index 1 truncates the destination, so each case reads back only its own output.
    WriteFile(source_, bytes);
    EXPECT_TRUE(JoinFilesFSO(host_, source_, destination_, 1));
    return ReadFile(destination_);
  }
  // Gives the numbers from..from+count-1, one per line; for example, Lines(1, 3) is "1\n2\n3\n".
  std::string Lines(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i) text += std::to_string(i) + "\n";
    return text;
  }

  TempDir dir_;
  ScriptedHost host_;
  // dir_ is declared above these members and so is constructed first, which its File calls here
  // depend on.
  std::string source_ = dir_.File("source.csv");
  std::string destination_ = dir_.File("joined.csv");
};

TEST_F(JoinFiles, RecordsAreWrittenCommaSeparatedWithCrLf) {
  // Each pair is a source and the exact bytes expected: an empty source writes nothing, a lone CR
  // ends a line, and CR CR LF yields an empty record between its neighbours.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\n", "a\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\rb", "a\r\nb\r\n"},
      {"a\r", "a\r\n"},
      {"\n", "\r\n"},
      {"a\n\nb", "a\r\n\r\nb\r\n"},
      {"a\r\r\nb", "a\r\n\r\nb\r\n"},
      {"=1+2,007, x ,\n", "=1+2,007, x ,\r\n"},
      // Another separator, and quoting only where the joined text needs it.
      {"1;\"Smith, John\";Berlin\n2;\"Doe\";K\xC3\xB6ln\n", "1,\"Smith, John\",Berlin\r\n2,Doe,K\xC3\xB6ln\r\n"},
      {"a\tb, c\td\n", "a,\"b, c\",d\r\n"},
      {"sep=|\na|b,c\n", "a,\"b,c\"\r\n"},
      // A quoted line break is one LF; a stray quote stays text; DEL and controls stay.
      {"\"x\r\ny\",\"p\rq\"\n", "\"x\ny\",\"p\nq\"\r\n"},
      {"5\" screw,\"say \"\"hi\"\"\"\n", "\"5\"\" screw\",\"say \"\"hi\"\"\"\r\n"},
      // Text after a closing quote: the field as written, quotes doubled so the reader keeps them.
      {"2;\"x\"y;\"a,b\"c\n", "2,\"\"\"x\"\"y\",\"\"\"a,b\"\"c\"\r\n"},
      {"a\x7F,\x01\n", "a\x7F,\x01\r\n"},
      // A quote left open ends with its file: nothing is added to it.
      {"a,\"b", "a,b\r\n"},
      {"a,\"b\nc,d", "a,\"b\nc,d\"\r\n"},
      // A byte-order mark that is data keeps its quotes, so the reader does not drop it.
      {"\xEF\xBB\xBF\xEF\xBB\xBFx\n", "\"\xEF\xBB\xBFx\"\r\n"},
      {"x,\xEF\xBB\xBFy\n", "x,\"\xEF\xBB\xBFy\"\r\n"},  // the same wherever it stands
  };
  // PrintToString shows the input with its control bytes escaped when a case fails.
  for (const auto& [in, out] : cases) EXPECT_EQ(JoinFresh(in), out) << ::testing::PrintToString(in);
  // None of these inputs counts as an error.
  EXPECT_EQ(host_.ErrorReports(), 0);
}

TEST_F(JoinFiles, EachSourceIsDecodedOnItsOwnAndWrittenAsUtf8) {
  // Each case is a separate join with index 1, so the encoding is detected afresh for every
  // source.
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBFname\ncaf\xC3\xA9\n", "name\r\ncaf\xC3\xA9\r\n"},             // UTF-8 mark dropped
      {std::string("\xFF\xFEk\0\xE9\0\n\0", 8), "k\xC3\xA9\r\n"},                // UTF-16 little-endian
      {std::string("\xFE\xFF\0k\0\xE9\0\r\0\n", 10), "k\xC3\xA9\r\n"},           // UTF-16 big-endian
      {"caf\xE9;\x80\nna\xEFve\n", "caf\xC3\xA9,\xE2\x82\xAC\r\nna\xC3\xAFve\r\n"},           // Windows-1252
      // UTF-8 with a stray Windows-1252 byte: that byte alone is read as Windows-1252.
      {"na\xC3\xAFve;\xC3\xA9t\xC3\xA9\ncaf\xE9\n", "na\xC3\xAFve,\xC3\xA9t\xC3\xA9\r\ncaf\xC3\xA9\r\n"},
      // Windows-1250, told by the detector.
      {"miasto;ulica\n\xA3\xF3" "d\x9F;\xAF\xF3\xB3kiewskiego\nGda\xF1sk;\x8Cwi\xEAtoja\xF1ska\nKrak\xF3w;Grodzka\n",
       "miasto,ulica\r\n\xC5\x81\xC3\xB3" "d\xC5\xBA,\xC5\xBB\xC3\xB3\xC5\x82kiewskiego\r\nGda\xC5\x84sk,\xC5\x9Awi\xC4\x99toja\xC5\x84ska\r\n"
       "Krak\xC3\xB3w,Grodzka\r\n"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(JoinFresh(in), out) << ::testing::PrintToString(in);
}

TEST_F(JoinFiles, RecordTooLargeForASheetIsReportedWithTheSourceLineAndAddsNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"sep=;\nok\nx;\"" + std::string(40000, 'y') + "\"\n", ", line 3: a field is longer than 32,767 characters"},
      {"a\n\"" + std::string(40000, 'y'), ", line 2: a field is longer than 32,767 characters (its opening quote is never closed)"},
      {"ok\n" + std::string(16384, ',') + "\n", ", line 2: the row has more than 16,384 fields"},
  };
  for (const auto& [in, message] : cases) {
    // The destination is filled first and index 2 is used, so the check proves that a rejected
    // source adds nothing to existing output.
    WriteFile(destination_, "kept\r\n");
    WriteFile(source_, in);
    // Each case gets a fresh host, so Shown holds only that case's message.
    ScriptedHost host;
    EXPECT_FALSE(JoinFilesFSO(host, source_, destination_, 2));
    EXPECT_EQ(ReadFile(destination_), "kept\r\n");
    // A source that is too large is a problem with the user's file, so no ErrorReport is made.
    EXPECT_EQ(host.ErrorReports(), 0);
    EXPECT_EQ(host.Shown(), std::vector<std::string>{"FileProblem " + source_ + message + "\n\n" +
                                                     spreadsheet::kTooLargeForSheetAdvice});
  }
}

TEST_F(JoinFiles, IndexOneStartsAfreshLaterIndexesAppend) {
  WriteFile(destination_, "old\r\n");
  // Index 1 discards the "old" content already in the destination.
  EXPECT_EQ(JoinFresh("new\n"), "new\r\n");

  const std::string header = "id,name\n";
  // Every part repeats the header, and the header is copied each time rather than merged; the last
  // part has no final newline, yet it still gets CRLF.
  const std::string parts[] = {header + "1,a\n2,b\n", header + "3,c\n4,d\n", header + "5,e\n6,f"};
  std::filesystem::remove(destination_);
  for (int i = 0; i < 3; ++i) {
    const std::string path = dir_.File("part" + std::to_string(i) + ".csv");
    WriteFile(path, parts[i]);
    EXPECT_TRUE(JoinFilesFSO(host_, path, destination_, i + 1));
  }
  const std::string nineLines = "id,name\r\n1,a\r\n2,b\r\nid,name\r\n3,c\r\n4,d\r\nid,name\r\n5,e\r\n6,f\r\n";
  EXPECT_EQ(ReadFile(destination_), nineLines);

  WriteFile(source_, "");
  // Index 7 appends, and an empty source leaves the destination as it was.
  EXPECT_TRUE(JoinFilesFSO(host_, source_, destination_, 7));
  EXPECT_EQ(ReadFile(destination_), nineLines);  // an empty source appends nothing

  const std::string created = dir_.File("created.csv");
  // Appending to a destination that does not exist yet creates it.
  EXPECT_TRUE(JoinFilesFSO(host_, source_, created, 2));
  EXPECT_TRUE(std::filesystem::exists(created));
  EXPECT_EQ(host_.ErrorReports(), 0);
}

// The caption is set once per source and then every 10,000 lines, with the count restarting for
// each source: 25,000 lines give captions at 10,000 and 20,000, and the second file gives one at
// 10,000. Yield follows only the numbered captions.
TEST_F(JoinFiles, CaptionEveryTenThousandLinesCountingAfreshForEachSource) {
  WriteFile(source_, Lines(1, 25000));
  const std::string second = dir_.File("second.csv");
  WriteFile(second, Lines(1, 10000));
  JoinFilesFSO(host_, source_, destination_, 1);
  JoinFilesFSO(host_, second, destination_, 2);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{
                             "Caption Processing file " + source_,
                             "Repaint",
                             "Caption Processing string 10000 in file " + source_,
                             "Repaint",
                             "Yield",
                             "Caption Processing string 20000 in file " + source_,
                             "Repaint",
                             "Yield",
                             "Caption Processing file " + second,
                             "Repaint",
                             "Caption Processing string 10000 in file " + second,
                             "Repaint",
                             "Yield",
                         }));
  // Each line grows by one byte when LF becomes CRLF, hence the added 25,000 and 10,000.
  EXPECT_EQ(ReadFile(destination_).size(), Lines(1, 25000).size() + 25000 + Lines(1, 10000).size() + 10000);
}

// The scripted Yield failure is shown as an ErrorReport naming JoinFilesFSO, yet the call still
// returns true and every line is written.
TEST_F(JoinFiles, AFailingCaptionIsReportedAndTheCopyGoesOn) {
  WriteFile(source_, Lines(1, 10000));
  host_.FailOn("Yield", 1, "window closed");
  EXPECT_TRUE(JoinFilesFSO(host_, source_, destination_, 1));
  EXPECT_EQ(host_.Shown(), (std::vector<std::string>{
                               "ErrorReport Application Error|window closed\r\nin "
                               "Zavotrel2021/08/31.Main.JoinFilesFSO at line 114\r\r" +
                                   testing::SupportRequest()}));
  EXPECT_EQ(ReadFile(destination_).size(), Lines(1, 10000).size() + 10000);
}

TEST_F(JoinFiles, SourceThatCannotBeReadIsReportedAndAddsNothing) {
  std::filesystem::create_directory(dir_.Path() / "folder");
  // A NUL check confined to the start of the file would miss these bytes.
  std::string binary = std::string(100000, 'a') + std::string("\0\0\0", 3) + "\n";  // NULs after the first 64 KiB
  WriteFile(dir_.File("binary.dat"), binary);
  // The user's files, each told as what is wrong with it and what to do: no ErrorReport.
  struct Case {
    std::string source;
    std::string description;
    std::string advice;
  };
  const Case cases[] = {
      {dir_.File("missing.csv"), "Cannot open " + dir_.File("missing.csv") + ": No such file or directory",
       spreadsheet::kUnreadableFileAdvice},
      {dir_.File("folder"), "Cannot read " + dir_.File("folder") + ": it is a folder, not a file",
       "Add the files inside it instead, or the folder as a whole, whose files are then converted."},
      {dir_.File("binary.dat"), dir_.File("binary.dat") + ": not a text file (it contains NUL bytes)",
       spreadsheet::kNotTextAdvice},
  };
  for (const Case& c : cases) {
    // Index 1 truncates the destination even though the source then fails, leaving it empty; index
    // 2 leaves it untouched.
    for (int index : {1, 2}) {
      WriteFile(destination_, "kept\r\n");
      ScriptedHost host;
      EXPECT_FALSE(JoinFilesFSO(host, c.source, destination_, index)) << c.source;
      EXPECT_EQ(ReadFile(destination_), index == 1 ? "" : "kept\r\n") << c.source;
      EXPECT_EQ(host.Shown(), (std::vector<std::string>{"FileProblem " + c.description + "\n\n" + c.advice}));
    }
  }
}

// A destination whose folder is missing is not a user-file problem: it produces exactly one
// ErrorReport and no FileProblem.
TEST_F(JoinFiles, DestinationThatCannotBeOpenedIsReported) {
  WriteFile(source_, "a\n");
  EXPECT_FALSE(JoinFilesFSO(host_, source_, dir_.File("no-such-folder/joined.csv"), 1));
  ASSERT_EQ(host_.ErrorReports(), 1);
  EXPECT_NE(host_.Shown()[0].find("at line 104"), std::string::npos);
}

}  // namespace
}  // namespace zavotrel::conversion
