#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::host {

inline constexpr std::string_view kDoneMessage = "Done.";

// What a run ends with: "Done." and, one line each, what the user must know about the workbooks
// the run wrote (a name that was taken, rows that continue on further sheets), and the files
// it could not convert, with why.
struct ClosingMessage {
  std::vector<std::string> notes;
  // One line a file: its name and why it could not be converted.
  std::vector<std::string> failures;

  // How many notes a message box lists before it only counts the rest.
  static constexpr std::size_t kNotesShown = 20;
  // How many failed files are named before the rest are only counted.
  static constexpr std::size_t kFailuresShown = 10;
  // "Done.", then the failures and the notes, each after an empty line; beyond `notesShown`
  // notes a last line counts the ones left out.
  std::string Text(std::size_t notesShown = kNotesShown) const;
  // The count of failed files, then one line each, then "… and N more." past kFailuresShown;
  // nothing when every file was converted.
  std::vector<std::string> FailureLines() const;
};

}  // namespace zavotrel::host
