#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/xlsx/read/zip_package_reader.hpp"

namespace zavotrel::spreadsheet {

// The number format of each cell style of a workbook (the s attribute of a cell indexes the
// styles part's cellXfs). Formats are registered on first use, so a styles part listing
// thousands of formats that no cell uses costs nothing in the format registry.
class CellStyleFormats {
 public:
  struct Resolved {
    FormatId format = kGeneralFormat;
    bool showsDate = false;  // its serial depends on the date system
  };

  // The format of a style index; General for an index the styles part does not list.
  const Resolved& Of(uint32_t styleIndex) {
    if (styleIndex < resolved_.size() && resolvedYet_[styleIndex]) return resolved_[styleIndex];
    return Resolve(styleIndex);
  }

  // Filled by ReadCellStyleFormats.
  void AddCustomCode(int numberFormatId, std::string code) { customCodes_[numberFormatId] = std::move(code); }
  void AddStyle(int numberFormatId) { styleNumberFormats_.push_back(numberFormatId); }
  std::size_t CustomCodeCount() const { return customCodes_.size(); }
  std::size_t StyleCount() const { return styleNumberFormats_.size(); }

 private:
  const Resolved& Resolve(uint32_t styleIndex);

  std::unordered_map<int, std::string> customCodes_;
  std::vector<int> styleNumberFormats_;
  std::vector<Resolved> resolved_;
  std::vector<bool> resolvedYet_;
  Resolved general_;
};

void ReadCellStyleFormats(ZipPackageReader& package, const std::string& part, CellStyleFormats& out);

}  // namespace zavotrel::spreadsheet
