// Any input gives a workbook or an SpreadsheetError; never a crash, a hang or another exception.
#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.hpp"
#include "spreadsheet/csv/csv_reader.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = zavotrel::fuzz::WriteInputFile(data, size, ".csv");
  try {
    const auto book = zavotrel::spreadsheet::ReadCsvWorkbook(path);
    for (const auto& sheet : book.sheets) (void)sheet->UsedBounds();
  } catch (const zavotrel::spreadsheet::SpreadsheetError&) {
  }
  return 0;
}
