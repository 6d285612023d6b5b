/*
 * Answers a conversion run's host calls on a terminal. Progress becomes a one-line bar on the
 * error stream, which also carries messages and questions; answers are read from `in_`, and the
 * paths of written workbooks go to `out_`. The counters kept along the way (errorReports_,
 * checkFailed_) decide ExitStatus after the run. Yield is where an interrupt becomes a thrown
 * host::RunStopped, and every printed message clears the bar first so the two never share a line.
 */
#include "cli/terminal_host.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "cli/cli_options.hpp"
#include "cli/interrupt.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/size_prompts.hpp"
#include "host/error_trap.hpp"

namespace zavotrel::cli {
namespace {

constexpr int kBarCells = 24;
constexpr auto kRedrawInterval = std::chrono::milliseconds(50);

// Falls back to 80 columns when the stream is not a terminal or reports a width of zero.
int TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// At most `columns` characters of UTF-8 text, cut between characters.
std::string FitColumns(const std::string& text, int columns) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) are not counted, so the cut lands on a character's first byte.
    // With columns 3, "aéb c" is cut at the fourth character and gives "aéb". Code points are
    // counted, not display width.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == columns) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string PlainLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each CR, alone or as part of CRLF, becomes one LF: "a\r\nb\rc" gives "a\nb\nc".
    if (text[i] != '\r') {
      out.push_back(text[i]);
    } else {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

TerminalHost::TerminalHost(Settings settings, std::FILE* err, std::FILE* in, std::FILE* out)
    : settings_(std::move(settings)), err_(err), in_(in), out_(out) {
  // Quiet turns the bar off whatever the caller asked for.
  if (settings_.quiet) settings_.progressBar = false;
}

int TerminalHost::ExitStatus() const {
  // A refused check outranks failed files, so the status is usage even when files also failed.
  if (checkFailed_) return kExitUsage;
  return errorReports_ > 0 ? kExitErrorReported : kExitConverted;
}

int32_t TerminalHost::ListCount() { return static_cast<int32_t>(settings_.list.size()); }

std::string TerminalHost::ListEntry(int32_t index) {
  if (index < 1 || static_cast<std::size_t>(index) > settings_.list.size())
    throw std::out_of_range("Index out of bounds");
  return settings_.list[index - 1];
}

void TerminalHost::SetProgressValue(double percent) {
  // The negated range test makes NaN throw as well.
  if (!(percent >= 0 && percent <= 100)) throw std::out_of_range("Invalid property value");
  percent_ = percent;
  Draw(false);
}

void TerminalHost::SetProgressCaption(const std::string& caption) {
  caption_ = caption;
  Draw(false);
}

void TerminalHost::SetProgressIdle(const std::string& /*caption*/) {
  // At rest the bar goes; the window's resting caption means nothing on a terminal.
  caption_.clear();
  ClearBar();
}

void TerminalHost::Yield() {
  if (InterruptRequested()) {
    ClearBar();
    // Only the first interrupted Yield prints the notice; later calls throw without repeating it.
    if (!stopped_) std::fputs("Interrupted.\n", err_);
    std::fflush(err_);
    stopped_ = true;
    throw host::RunStopped{};
  }
}

void TerminalHost::Draw(bool now) {
  if (!settings_.progressBar || caption_.empty()) return;
  const auto time = std::chrono::steady_clock::now();
  // Unless forced, an update within 50 ms of the last drawing is dropped while a bar is shown, so
  // fast progress does not flood the terminal.
  if (!now && barShown_ && time - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = time;
  // At 37.5%, 24 cells give 9 '#' and 15 '-', and the label reads " 38%" because lround rounds
  // half away from zero.
  const int filled = static_cast<int>(std::lround(percent_ / 100 * kBarCells));
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(std::lround(percent_)));
  std::string line = "[" + std::string(filled, '#') + std::string(kBarCells - filled, '-') + "] " + percent + " " +
                     PlainLines(caption_);
  // Line breaks in the caption become spaces, so the bar stays on one line that \r can return to.
  std::replace(line.begin(), line.end(), '\n', ' ');
  // The line is kept one column short of the terminal width, with at least 1 column, so it never
  // reaches the last column.
  line = FitColumns(line, std::max(TerminalColumns(err_) - 1, 1));
  // \r returns to the line start, and ESC [K erases whatever a longer earlier bar left to the
  // right.
  std::fprintf(err_, "\r%s\033[K", line.c_str());
  std::fflush(err_);
  barShown_ = true;
}

void TerminalHost::ClearBar() {
  if (!barShown_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  barShown_ = false;
}

void TerminalHost::Print(const std::string& text) {
  ClearBar();
  std::string plain = PlainLines(text);
  if (!settings_.hiddenPrefix.empty()) {
    // Every occurrence of the pipe folder's path plus its slash is removed, so messages name a
    // piped file by its bare name. The search resumes at the erase point.
    for (auto at = plain.find(settings_.hiddenPrefix); at != std::string::npos; at = plain.find(settings_.hiddenPrefix, at))
      plain.erase(at, settings_.hiddenPrefix.size());
  }
  std::fputs(plain.c_str(), err_);
  std::fputc('\n', err_);
  std::fflush(err_);
}

void TerminalHost::ShowMessage(const std::string& text) {
  // The run shows plain notices only when a check stops it; its end comes as ShowClosingMessage.
  checkFailed_ = true;
  Print(text);
}

void TerminalHost::WorkbookWritten(const std::string& path) {
  ++written_;
  lastWritten_ = path;
  if (settings_.quiet || !settings_.listWritten) return;
  // Off the progress bar's line when both share the terminal; it comes back at its next update.
  if (barShown_ && ::isatty(::fileno(out_)) == 1) ClearBar();
  std::fputs(path.c_str(), out_);
  std::fputc('\n', out_);
}

void TerminalHost::ShowClosingMessage(const host::ClosingMessage& message) {
  if (!settings_.quiet) Print(std::string(host::kDoneMessage));
  // Like the notes, the failures show even when quiet: the reports came and went with the run.
  for (const std::string& line : message.FailureLines()) Print(line);
  for (const std::string& note : message.notes) Print(note);
  for (const std::string& note : guessedEncodings_) Print(note);
  // Cleared so that a later closing message does not repeat these notes.
  guessedEncodings_.clear();
}

std::optional<std::string> TerminalHost::ReadAnswer() {
  std::string answer;
  int c = 0;
  while ((c = std::fgetc(in_)) != EOF && c != '\n') answer.push_back(static_cast<char>(c));
  // End of input with nothing read means no answer; a last line without its newline still counts
  // as one.
  if (c == EOF && answer.empty()) return std::nullopt;
  return answer;
}

bool TerminalHost::AskYesNo(const std::string& text) {
  Print(text);
  if (settings_.answerYes) {
    Print("Yes (--yes)");
    return true;
  }
  bool yes = false;
  if (settings_.interactive) {
    std::fputs("Yes or no? [y/N] ", err_);
    std::fflush(err_);
    const std::optional<std::string> answer = ReadAnswer();
    // Only an answer starting with y or Y is yes; an empty line, end of input or anything else is
    // no.
    yes = answer && !answer->empty() && (answer->front() == 'y' || answer->front() == 'Y');
  } else {
    Print("No (answer with --yes to go on)");
  }
  // A no, whether typed or assumed, marks the check failed, so the exit status becomes usage.
  if (!yes) checkFailed_ = true;
  return yes;
}

std::optional<std::string> TerminalHost::SizeInputBox(host::SizeAxis axis, const std::string& prompt,
                                                      const std::string& title, const std::string& defaultText) {
  // The split sizes given on the command line.
  const std::optional<int32_t>& given = axis == host::SizeAxis::Rows ? settings_.rowsAnswer : settings_.columnsAnswer;
  // A size given on the command line is handed back as text without asking, as if it had been
  // typed.
  if (given) return std::to_string(*given);
  return InputBox(prompt, title, defaultText);
}

std::optional<std::string> TerminalHost::InputBox(const std::string& prompt, const std::string& title,
                                                  const std::string& defaultText) {
  // A question asked again and again would never end without someone to answer it.
  if (!settings_.interactive)
    throw std::runtime_error("Cannot ask \"" + PlainLines(prompt) + "\": standard input is not a terminal.");
  if (std::feof(in_)) throw std::runtime_error("Cannot ask \"" + PlainLines(prompt) + "\": standard input has ended.");
  ClearBar();
  if (!title.empty()) Print(title);
  std::fprintf(err_, "%s [%s] ", PlainLines(prompt).c_str(), defaultText.c_str());
  std::fflush(err_);
  std::optional<std::string> answer = ReadAnswer();
  // An empty line takes the default shown in brackets; end of input gives no answer.
  if (answer && answer->empty()) return defaultText;
  return answer;
}

void TerminalHost::NoteNumberConvention(const std::string& source, spreadsheet::NumberConvention convention) {
  if (settings_.verbose) Print(source + ": " + spreadsheet::DescribeConvention(convention));
}

void TerminalHost::NoteTextEncoding(const std::string& source, const std::string& encoding, bool certain) {
  if (settings_.verbose) Print(source + ": read as " + encoding + (certain ? "" : " (a guess)"));
  // A guessed encoding is kept for the closing message even when not verbose.
  if (!certain) guessedEncodings_.push_back(source + ": read as " + encoding + ", a guess; if letters look wrong, convert it again with --encoding");
}

void TerminalHost::ShowFileProblem(const std::string& text) {
  ++errorReports_;
  Print(text + "\n");
}

void TerminalHost::ShowErrorReport(const std::string& title, const std::string& text) {
  ++errorReports_;
  Print(title + ":\n" + text + "\n");
}

}  // namespace zavotrel::cli
