#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/closing_message.hpp"
#include "host/workbook_options.hpp"
#include "spreadsheet/csv/number_convention.hpp"

namespace zavotrel::host {

enum class ConversionMode { None, OneToOne, ManyToOne, OneToMany, ToCsv };

// What a split size question asks for: the rows or the columns of a piece.
enum class SizeAxis { Rows, Columns };

// The window's mouse pointer: the hourglass is what marks the window as busy.
enum class MousePointer { Arrow, Hourglass, Hand };

// Everything the conversion run and the split procedures need from the outside world. They read
// the controls while they work (the output folder anew for every output file), so nothing here
// is a snapshot. The window implements it over its controls, the command line over its
// arguments, tests over a script.
class Host {
 public:
  virtual ~Host() = default;

  // The input file list; entries count from 1.
  virtual int32_t ListCount() = 0;
  virtual std::string ListEntry(int32_t index) = 0;

  virtual ConversionMode Mode() = 0;
  // The selected split entry, 0 to 12, or -1 when nothing is selected.
  virtual int16_t SplitOption() = 0;
  // Used exactly as typed.
  virtual std::string OutputFolder() = 0;
  // Read anew for every file converted; all off unless a front end offers them.
  virtual WorkbookOptions Options() { return {}; }
  // How the to-CSV mode writes, read anew for every workbook.
  virtual CsvOutputOptions CsvOutput() { return {}; }

  // The progress display: a percentage from 0 to 100 and a caption.
  virtual void SetProgressValue(double percent) = 0;
  virtual void SetProgressCaption(const std::string& caption) = 0;
  // The progress display at rest after a run, showing `caption`. A host that shows no caption at
  // rest (the command line's bar) tells this apart here, not by the text.
  virtual void SetProgressIdle(const std::string& caption) { SetProgressCaption(caption); }
  // Redraws the window at once, without handling input.
  virtual void Repaint() = 0;

  virtual void SetPointer(MousePointer pointer) = 0;
  virtual MousePointer Pointer() = 0;

  // Lets the window handle its pending events; the window may run other handlers meanwhile.
  virtual void Yield() = 0;

  // A notice with only an OK button and no icon, titled with the application's title.
  virtual void ShowMessage(const std::string& text) = 0;
  // A save of the run has written `path` (a workbook or a piece under the user's name, never a
  // private file). Told as it happens, so that nothing needs to keep the list of thousands of
  // pieces.
  virtual void WorkbookWritten(const std::string& /*path*/) {}
  // The message that ends a run, shown like a notice. A host that tells a run's end from the
  // notices of failed checks (the command line's exit status) does it here, not by the text.
  virtual void ShowClosingMessage(const ClosingMessage& message) { ShowMessage(message.Text()); }
  // A question with Yes and No, titled with the application's title; true only for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The answer typed, or nothing when the box was cancelled.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  // An input box asking for a split size along `axis`. A host given the sizes beforehand (the
  // command line's --rows and --cols) answers here without asking.
  virtual std::optional<std::string> SizeInputBox(SizeAxis /*axis*/, const std::string& prompt,
                                                  const std::string& title, const std::string& defaultText) {
    return InputBox(prompt, title, defaultText);
  }
  // A message with the exclamation icon and only an OK button.
  virtual void ShowErrorReport(const std::string& title, const std::string& text) = 0;
  // A file the user gave cannot be converted, through no fault of the program: what is wrong
  // with it and what to do, titled with the application's title. The run goes on.
  virtual void ShowFileProblem(const std::string& text) { ShowMessage(text); }

  // How numbers and dates are read: fixed choices, or Auto to let each file decide.
  virtual spreadsheet::ConventionChoice NumberConventionChoice() { return {}; }
  // Told, for every source read, the convention its numbers and dates are typed with.
  virtual void NoteNumberConvention(const std::string& /*source*/, spreadsheet::NumberConvention /*convention*/) {}
  // The code page a file's text was read in ("Windows-1250"), and whether it was certain: a
  // byte-order mark, valid UTF-8 or the user's choice, rather than a detector's best guess.
  virtual void NoteTextEncoding(const std::string& /*source*/, const std::string& /*encoding*/, bool /*certain*/) {}
};

}  // namespace zavotrel::host
