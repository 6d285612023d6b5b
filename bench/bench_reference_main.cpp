// zavotrel-bench-reference IN.csv OUT.xlsx
// zavotrel-bench-reference --pieces rows|cells IN.csv FOLDER
// Reads the CSV with our engine (so the cells are typed exactly as ours) and writes them with
// libxlsxwriter. Prints its phase times as key=value lines for the harness.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "reference_writer.hpp"
#include "spreadsheet/csv/csv_reader.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int Usage() {
  std::fprintf(stderr,
               "usage: zavotrel-bench-reference IN.csv OUT.xlsx\n"
               "       zavotrel-bench-reference --pieces rows|cells IN.csv FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zavotrel;
  std::string mode;
  int first = 1;
  if (argc == 5 && std::string(argv[1]) == "--pieces") {
    mode = argv[2];
    if (mode != "rows" && mode != "cells") return Usage();
    first = 3;
  } else if (argc != 3) {
    return Usage();
  }
  const std::string input = argv[first];
  const std::string output = argv[first + 1];
  try {
    auto start = Clock::now();
    const spreadsheet::WorkbookData workbook = spreadsheet::ReadCsvWorkbook(input);
    std::printf("csv_read_seconds=%.6f\n", SecondsSince(start));
    start = Clock::now();
    if (mode.empty()) {
      bench::WriteReferenceWorkbook(workbook, output);
    } else {
      const auto kind = mode == "rows" ? bench::PieceKind::Rows : bench::PieceKind::Cells;
      std::printf("pieces=%zu\n", bench::WriteReferencePieces(workbook, kind, output));
    }
    std::printf("write_seconds=%.6f\n", SecondsSince(start));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zavotrel-bench-reference: %s\n", e.what());
    return 1;
  }
  return 0;
}
