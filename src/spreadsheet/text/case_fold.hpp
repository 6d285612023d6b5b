#pragma once
#include <string>
#include <string_view>

namespace zavotrel::spreadsheet {

// Simple Unicode case folding (one character to one) for the scripts names are most often
// written in: Latin (Basic, Latin-1, Extended-A and -B's common letters, Extended Additional),
// Greek, Cyrillic, Armenian and the full-width Latin letters. Others stay as they are.
char32_t FoldCase(char32_t c);

// `text` with every character folded; bytes that are not UTF-8 stay as they are.
std::string FoldedCase(std::string_view text);

}  // namespace zavotrel::spreadsheet
