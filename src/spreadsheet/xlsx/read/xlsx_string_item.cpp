#include "spreadsheet/xlsx/read/xlsx_string_item.hpp"

#include "spreadsheet/model/grid_limits.hpp"
#include "spreadsheet/text/ooxml_text.hpp"
#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::spreadsheet {

bool StringItemCollector::Finish(std::string_view& text) {
  if (tooLong_) return false;
  if (MayHoldOoxmlEscape(raw_)) {
    decoded_.clear();
    AppendOoxmlUnescaped(raw_, decoded_);
    text = decoded_;
  } else {
    text = raw_;
  }
  // Three UTF-8 bytes at most per UTF-16 unit: only long texts need counting.
  return text.size() <= kMaxCellChars || Utf16Length(text) <= kMaxCellChars;
}

}  // namespace zavotrel::spreadsheet
