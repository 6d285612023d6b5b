#pragma once
#include <QElapsedTimer>
#include <string>

#include "host/host.hpp"

namespace zavotrel::ui {

class Form1;

// The conversion run's view of the main window: the controls it reads, the progress bar, the
// pointer and the window's dialogs, titled with the application title.
class WindowHost final : public host::Host {
 public:
  explicit WindowHost(Form1& form) : form_(form) {}

  int32_t ListCount() override;
  std::string ListEntry(int32_t index) override;
  host::ConversionMode Mode() override;
  int16_t SplitOption() override;
  std::string OutputFolder() override;
  host::WorkbookOptions Options() override;

  void SetProgressValue(double percent) override;
  void SetProgressCaption(const std::string& caption) override;
  void Repaint() override;
  // Paints the progress bar at once, without handling input.
  void PaintProgress();

  void SetPointer(host::MousePointer pointer) override;
  host::MousePointer Pointer() override;

  // Handles pending events, but at most about every 16 ms so that tight loops stay fast; a
  // change of the progress display is always shown at the next yield.
  void Yield() override;
  // True while the window handles events inside a Yield, that is while long work is under way.
  bool IsYielding() const { return yieldDepth_ > 0; }

  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  void ShowErrorReport(const std::string& title, const std::string& text) override;
  void ShowFileProblem(const std::string& text) override;
  spreadsheet::ConventionChoice NumberConventionChoice() override;
  // Files read with the decimal comma or day-first dates are named in the closing message.
  void NoteNumberConvention(const std::string& source, spreadsheet::NumberConvention convention) override;
  void NoteTextEncoding(const std::string& source, const std::string& encoding, bool certain) override;

 private:
  std::string conventionNotes_;
  std::string encodingNotes_;  // files whose code page was a guess, one line each
  Form1& form_;
  QElapsedTimer sinceLastYield_;
  bool displayChanged_ = false;
  int yieldDepth_ = 0;
};

}  // namespace zavotrel::ui
