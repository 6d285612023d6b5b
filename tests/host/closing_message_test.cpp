#include "host/closing_message.hpp"

#include <gtest/gtest.h>

namespace zavotrel::host {
namespace {

// "Done." stays the first line; a message box lists a screenful of notes and counts the rest.
TEST(ClosingMessage, DoneFirstThenTheNotesCountedBeyondWhatABoxShows) {
  std::vector<std::string> many;
  for (int i = 1; i <= 22; ++i) many.push_back("note " + std::to_string(i));
  std::string shown = "Done.\n";
  for (int i = 1; i <= 20; ++i) shown += "\nnote " + std::to_string(i);
  struct Case {
    std::vector<std::string> notes;
    std::size_t notesShown;
    std::string text;
  };
  const Case cases[] = {
      {{}, ClosingMessage::kNotesShown, "Done."},
      {{"a.xlsx continues"}, ClosingMessage::kNotesShown, "Done.\n\na.xlsx continues"},
      {many, ClosingMessage::kNotesShown, shown + "\n… and 2 more."},
      {many, 100, shown + "\nnote 21\nnote 22"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClosingMessage{c.notes}.Text(c.notesShown), c.text);
}

}  // namespace
}  // namespace zavotrel::host
