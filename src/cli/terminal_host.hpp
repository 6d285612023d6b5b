#pragma once
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::cli {

// The Host of the command line: the list, mode and output folder come from the arguments;
// notices, questions and ErrorReports go to standard error as plain text; on a terminal a
// progress bar shows the caption and the percentage.
class TerminalHost : public host::Host {
 public:
  struct Settings {
    std::vector<std::string> list;
    std::string outputFolder;
    host::ConversionMode mode = host::ConversionMode::OneToOne;
    bool answerYes = false;  // --yes
    bool quiet = false;
    bool progressBar = false;  // standard error is a terminal
    bool interactive = false;  // standard input is a terminal: questions can be answered
    int16_t splitOption = -1;
    // Given answers to the split questions, so that no terminal is needed for them.
    std::optional<int32_t> rowsAnswer;
    std::optional<int32_t> columnsAnswer;
    spreadsheet::ConventionChoice numbers;  // --locale, --dates
    bool verbose = false;  // tell each file's number convention
    // Standard output carries a workbook ("-o -"): the list of written workbooks stays off it.
    bool listWritten = true;
    // Text taken out of every message: the private folder that stands for a pipe.
    std::string hiddenPrefix;
    host::WorkbookOptions options;
    host::CsvOutputOptions csvOutput;
  };
  TerminalHost(Settings settings, std::FILE* err = stderr, std::FILE* in = stdin, std::FILE* out = stdout);

  // 0 when everything converted, 1 when an ErrorReport or a file's problem was shown, 2 when a check stopped the
  // run (a notice, or the question answered No) before its closing message.
  int ExitStatus() const;
  // The input list, once folders given as inputs have been scanned (the scan reports through us).
  void SetList(std::vector<std::string> list) { settings_.list = std::move(list); }
  const std::vector<std::string>& List() const { return settings_.list; }

  // How many workbooks the run wrote, and the last one.
  int WrittenCount() const { return written_; }
  const std::string& LastWritten() const { return lastWritten_; }

  int32_t ListCount() override;
  std::string ListEntry(int32_t index) override;
  host::ConversionMode Mode() override { return settings_.mode; }
  int16_t SplitOption() override { return settings_.splitOption; }
  std::string OutputFolder() override { return settings_.outputFolder; }
  host::WorkbookOptions Options() override { return settings_.options; }
  host::CsvOutputOptions CsvOutput() override { return settings_.csvOutput; }
  void SetProgressValue(double percent) override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressIdle(const std::string& caption) override;
  void Repaint() override { Draw(true); }
  void SetPointer(host::MousePointer pointer) override { pointer_ = pointer; }
  host::MousePointer Pointer() override { return pointer_; }
  // Once Ctrl+C (or SIGTERM, SIGHUP) came: says "Interrupted." and stops the run with
  // host::RunStopped, at a point where no workbook is half written.
  void Yield() override;
  void ShowMessage(const std::string& text) override;
  // The path on standard output, one a line, unless quiet.
  void WorkbookWritten(const std::string& path) override;
  // "Done." unless quiet, then the notes, which go out even when quiet: they say where data
  // went that the user would otherwise look for in vain.
  void ShowClosingMessage(const host::ClosingMessage& message) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<std::string> SizeInputBox(host::SizeAxis axis, const std::string& prompt, const std::string& title,
                                          const std::string& defaultText) override;
  void ShowErrorReport(const std::string& title, const std::string& text) override;
  // The problem with the file and what to do, without the ErrorReport's title and request;
  // a failed file all the same for the exit status.
  void ShowFileProblem(const std::string& text) override;
  spreadsheet::ConventionChoice NumberConventionChoice() override { return settings_.numbers; }
  void NoteNumberConvention(const std::string& source, spreadsheet::NumberConvention convention) override;
  void NoteTextEncoding(const std::string& source, const std::string& encoding, bool certain) override;

 private:
  void Draw(bool now);
  void ClearBar();
  void Print(const std::string& text);
  std::optional<std::string> ReadAnswer();

  Settings settings_;
  std::FILE* err_;
  std::FILE* in_;
  std::FILE* out_;
  host::MousePointer pointer_ = host::MousePointer::Arrow;
  double percent_ = 0;
  std::string caption_;
  bool barShown_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
  int errorReports_ = 0;
  int written_ = 0;
  bool stopped_ = false;
  std::string lastWritten_;
  std::vector<std::string> guessedEncodings_;  // for the closing summary
  bool checkFailed_ = false;
};

// CR LF and lone CRs as the terminal's line breaks.
std::string PlainLines(const std::string& text);

}  // namespace zavotrel::cli
