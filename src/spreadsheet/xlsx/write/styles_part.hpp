#pragma once
#include <cstdint>
#include <vector>

#include "spreadsheet/model/format_id.hpp"
#include "spreadsheet/xlsx/write/part_writer.hpp"

namespace zavotrel::spreadsheet {

// One cell format (xf) per number format in use, in plain and in bold type, numbered in order of
// first use after the default.
class Styles {
 public:
  uint32_t XfFor(FormatId format, bool bold = false) {
    if (format == kGeneralFormat && !bold) return 0;
    std::vector<uint32_t>& xfOf = bold ? boldXfOf_ : xfOf_;
    if (format >= xfOf.size()) xfOf.resize(format + std::size_t{1}, 0);
    uint32_t& xf = xfOf[format];
    if (xf == 0) {
      used_.push_back({format, bold});
      xf = static_cast<uint32_t>(used_.size());
    }
    return xf;
  }

  // Assembles xl/styles.xml.
  void Assemble(PartWriter& out) const;

 private:
  struct Xf {
    FormatId format;
    bool bold;
  };
  std::vector<uint32_t> xfOf_;  // by format id; 0 = not used yet
  std::vector<uint32_t> boldXfOf_;
  std::vector<Xf> used_;
};

}  // namespace zavotrel::spreadsheet
