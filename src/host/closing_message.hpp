#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::host {

inline constexpr std::string_view kDoneMessage = "Done.";

// What a run ends with: "Done." and, one line each, what the user must know about the workbooks
// the run wrote (a name that was taken, rows that continue on further sheets).
struct ClosingMessage {
  std::vector<std::string> notes;

  // How many notes a message box lists before it only counts the rest.
  static constexpr std::size_t kNotesShown = 20;
  // "Done.", then the notes after an empty line; beyond `notesShown` notes a last line counts
  // the ones left out.
  std::string Text(std::size_t notesShown = kNotesShown) const;
};

}  // namespace zavotrel::host
