#pragma once
#include <string>
#include <string_view>

#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::spreadsheet {

// Gathers the text of a string item (a shared string <si> or an inline string <is>): plain <t>
// text and rich-text runs <r><t> are joined; phonetic runs <rPh> are reading aids, not text,
// and are skipped. Feed it the element events inside the item, then take Finish().
class StringItemCollector {
 public:
  void Begin() {
    raw_.clear();
    inText_ = false;
    phoneticDepth_ = 0;
    tooLong_ = false;
  }
  // `local` is the element's local name.
  void Start(std::string_view local) {
    if (local == "t") {
      inText_ = phoneticDepth_ == 0;
    } else if (local == "rPh") {
      ++phoneticDepth_;
    }
  }
  void End(std::string_view local) {
    if (local == "t") {
      inText_ = false;
    } else if (local == "rPh" && phoneticDepth_ > 0) {
      --phoneticDepth_;
    }
  }
  void Text(const char* text, int length) {
    if (!inText_) return;
    // Bounded by what an escaped cell text can take, so a hostile item cannot grow it without end.
    if (raw_.size() + static_cast<std::size_t>(length) > kMaxRawBytes) {
      tooLong_ = true;
      return;
    }
    raw_.append(text, static_cast<std::size_t>(length));
  }
  // The item's text with OOXML escapes decoded; false when it is longer than a cell may hold.
  bool Finish(std::string_view& text);

 private:
  // Every character escaped as _xHHHH_ takes 7 bytes for one UTF-16 unit.
  static constexpr std::size_t kMaxRawBytes = std::size_t{7} * kMaxCellChars;

  std::string raw_;
  std::string decoded_;
  bool inText_ = false;
  int phoneticDepth_ = 0;
  bool tooLong_ = false;
};

}  // namespace zavotrel::spreadsheet
