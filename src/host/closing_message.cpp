/*
 * Builds the closing text: "Done.", then the failure block and the notes, each block after an
 * empty line, with long lists cut off and the rest counted.
 */
#include "host/closing_message.hpp"

namespace zavotrel::host {

std::vector<std::string> ClosingMessage::FailureLines() const {
  std::vector<std::string> lines;
  if (failures.empty()) return lines;
  lines.push_back(std::to_string(failures.size()) + (failures.size() == 1 ? " file" : " files") +
                  " could not be converted:");
  for (std::size_t i = 0; i < failures.size() && i < kFailuresShown; ++i) lines.push_back(failures[i]);
  // With 13 failures, 10 are named and "… and 3 more." follows.
  if (failures.size() > kFailuresShown)
    lines.push_back("… and " + std::to_string(failures.size() - kFailuresShown) + " more.");
  return lines;
}

std::string ClosingMessage::Text(std::size_t notesShown) const {
  std::string text(kDoneMessage);
  if (!failures.empty()) {
    text += "\n";
    for (const std::string& line : FailureLines()) text += "\n" + line;
  }
  if (notes.empty()) return text;
  text += "\n";
  // A notesShown of 0 lists no notes, only the count of all of them.
  for (std::size_t i = 0; i < notes.size() && i < notesShown; ++i) text += "\n" + notes[i];
  if (notes.size() > notesShown) text += "\n… and " + std::to_string(notes.size() - notesShown) + " more.";
  return text;
}

}  // namespace zavotrel::host
