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

// Files that could not be converted follow "Done.", counted and named one a line, up to ten;
// the notes come after them.
TEST(ClosingMessage, FailedFilesAreCountedAndNamedUpToTenThenCounted) {
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back("f" + std::to_string(i) + ".csv: why");
  std::string firstTen;
  for (int i = 1; i <= 10; ++i) firstTen += "\nf" + std::to_string(i) + ".csv: why";
  struct Case {
    std::vector<std::string> failures;
    std::vector<std::string> notes;
    std::string text;
  };
  const Case cases[] = {
      {{"a.csv: not a text file"}, {}, "Done.\n\n1 file could not be converted:\na.csv: not a text file"},
      {{"a.csv: x", "b.csv: y"}, {"c.xlsx continues"},
       "Done.\n\n2 files could not be converted:\na.csv: x\nb.csv: y\n\nc.xlsx continues"},
      {std::vector<std::string>(twelve.begin(), twelve.begin() + 10), {},
       "Done.\n\n10 files could not be converted:" + firstTen},
      {twelve, {}, "Done.\n\n12 files could not be converted:" + firstTen + "\n… and 2 more."},
  };
  for (const Case& c : cases) EXPECT_EQ((ClosingMessage{c.notes, c.failures}.Text()), c.text);
  EXPECT_TRUE((ClosingMessage{{"a note"}, {}}.FailureLines().empty()));
}

}  // namespace
}  // namespace zavotrel::host
