#include "host/closing_message.hpp"

namespace zavotrel::host {

std::string ClosingMessage::Text(std::size_t notesShown) const {
  std::string text(kDoneMessage);
  if (notes.empty()) return text;
  text += "\n";
  for (std::size_t i = 0; i < notes.size() && i < notesShown; ++i) text += "\n" + notes[i];
  if (notes.size() > notesShown) text += "\n… and " + std::to_string(notes.size() - notesShown) + " more.";
  return text;
}

}  // namespace zavotrel::host
