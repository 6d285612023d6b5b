/*
 * Serves the conversion run's Host calls from the main form's controls on the window's thread. It
 * reads the mode, options and file list, passes progress and pointer changes on, and shows
 * messages and questions through the form's dialog provider. Notes on guessed number conventions
 * and encodings collect during a run and are appended to the closing Done message, then cleared.
 * Yield lets the event loop run at most about every 16 ms unless the display changed.
 */
#include "ui/window_host.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "conversion/conversion_run.hpp"
#include "filelist/home_folder.hpp"
#include "spreadsheet/csv/text_columns.hpp"
#include "ui/form1.hpp"

namespace zavotrel::ui {
namespace {

constexpr qint64 kYieldIntervalMs = 16;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

int32_t WindowHost::ListCount() { return form_.FileList().Count(); }

std::string WindowHost::ListEntry(int32_t index) { return form_.FileList().Entry(index); }

host::ConversionMode WindowHost::Mode() {
  // The first checked option wins; with none checked the mode is None.
  if (form_.Option(1)->isChecked()) return host::ConversionMode::OneToOne;
  if (form_.Option(2)->isChecked()) return host::ConversionMode::ManyToOne;
  if (form_.Option(3)->isChecked()) return host::ConversionMode::OneToMany;
  if (form_.Option(4)->isChecked()) return host::ConversionMode::ToCsv;
  return host::ConversionMode::None;
}

// The combo's row is the split option as it stands, -1 when nothing is chosen.
int16_t WindowHost::SplitOption() { return static_cast<int16_t>(form_.Combo1()->currentIndex()); }

// As typed, but for a leading "~", which is the home folder as in a shell.
std::string WindowHost::OutputFolder() { return filelist::ExpandHomeFolder(form_.Text1()->text().toStdString()); }

host::WorkbookOptions WindowHost::Options() {
  host::WorkbookOptions options;
  // A disabled Check(1) counts as off even when it shows checked.
  options.sheetPerFile = form_.Check(1)->isEnabled() && form_.Check(1)->isChecked();
  options.headerRow = form_.Check(2)->isChecked();
  options.fitWidths = form_.Check(3)->isChecked();
  // Check(4) only turns text columns on; otherwise the options keep their default.
  if (form_.Check(4)->isChecked()) options.textColumns = spreadsheet::kAllTextColumns;
  options.encoding = form_.TextReading()->Encoding();
  options.separator = form_.TextReading()->Separator();
  return options;
}

void WindowHost::SetProgressValue(double percent) {
  form_.SetProgressValue(percent);
  displayChanged_ = true;
}

void WindowHost::SetProgressCaption(const std::string& caption) {
  form_.SetProgressCaption(Text(caption));
  displayChanged_ = true;
}

void WindowHost::Repaint() { form_.repaint(); }

void WindowHost::PaintProgress() { form_.ProgressBar1()->repaint(); }

void WindowHost::SetPointer(host::MousePointer pointer) { form_.SetPointer(pointer); }

host::MousePointer WindowHost::Pointer() { return form_.Pointer(); }

void WindowHost::Yield() {
  // Skipped while under 16 ms have passed since the last yield and nothing on show changed; the
  // first yield always runs, since the timer is not valid yet.
  if (sinceLastYield_.isValid() && !displayChanged_ && sinceLastYield_.elapsed() < kYieldIntervalMs) return;
  displayChanged_ = false;
  // yieldDepth_ is raised only while the event loop runs here.
  ++yieldDepth_;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --yieldDepth_;
  sinceLastYield_.start();
}

void WindowHost::ShowMessage(const std::string& text) {
  std::string shown = text;
  // The closing message: "Done.", alone or followed by its notes.
  if (text.rfind(host::kDoneMessage, 0) == 0) {
    if (!conventionNotes_.empty()) shown += "\n\nNumbers and dates read as written in these files:" + conventionNotes_;
    if (!encodingNotes_.empty())
      shown += "\n\nThe code page of these files was a guess; if letters look wrong, choose their Encoding and "
               "convert them again:" + encodingNotes_;
    // Cleared after the closing message so the next run's notes start empty.
    conventionNotes_.clear();
    encodingNotes_.clear();
  }
  form_.Dialogs().ShowNotice(form_.ApplicationTitle(), Text(shown));
}

spreadsheet::ConventionChoice WindowHost::NumberConventionChoice() { return form_.NumbersAndDates()->Choice(); }

void WindowHost::NoteNumberConvention(const std::string& source, spreadsheet::NumberConvention convention) {
  // A default-made convention is left out of the notes.
  if (convention == spreadsheet::NumberConvention{}) return;
  conventionNotes_ += "\n" + source + ": " + spreadsheet::DescribeConvention(convention);
}

void WindowHost::NoteTextEncoding(const std::string& source, const std::string& encoding, bool certain) {
  // Only guessed encodings are noted; a certain one gets no mention.
  if (!certain) encodingNotes_ += "\n" + source + ": read as " + encoding;
}

bool WindowHost::AskYesNo(const std::string& text) {
  return form_.Dialogs().AskYesNo(form_.ApplicationTitle(), Text(text));
}

std::optional<std::string> WindowHost::InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) {
  // An empty title falls back to the program's title.
  const QString caption = title.empty() ? form_.ApplicationTitle() : Text(title);
  const std::optional<QString> answer = form_.Dialogs().AskText(caption, Text(prompt), Text(defaultText));
  if (!answer) return std::nullopt;
  return answer->toStdString();
}

void WindowHost::ShowErrorReport(const std::string& title, const std::string& text) {
  form_.Dialogs().ShowWarning(Text(title), Text(text));
}

// A warning, as something went wrong, but under the program's own title: no fault to report.
void WindowHost::ShowFileProblem(const std::string& text) {
  form_.Dialogs().ShowWarning(form_.ApplicationTitle(), Text(text));
}

}  // namespace zavotrel::ui
