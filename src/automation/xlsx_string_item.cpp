#include "automation/xlsx_string_item.hpp"

#include "automation/limits.hpp"
#include "automation/ooxml_text.hpp"

namespace zavotrel::automation {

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

}  // namespace zavotrel::automation
