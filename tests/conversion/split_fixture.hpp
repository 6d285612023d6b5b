#pragma once
// What the split tests share: source workbooks made from grids of texts, and the pieces a split
// wrote, read back by openpyxl and by our own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "spreadsheet/format/cell_display.hpp"
#include "spreadsheet/model/range_address.hpp"
#include "spreadsheet/object_model/spreadsheet_app.hpp"
#include "spreadsheet/xlsx/read/xlsx_reader.hpp"
#include "support/test_support.hpp"

namespace zavotrel::testing {

// Rows of cells; an empty text is an empty cell.
using Grid = std::vector<std::vector<std::string>>;

// Saves a workbook with one sheet per grid at `path`.
inline void MakeWorkbook(const std::string& path, const std::vector<Grid>& sheets) {
  auto app = spreadsheet::SpreadsheetApp::Create();
  auto book = app->Workbooks().Add();
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    auto sheet = s == 0 ? book->ActiveSheet() : book->AddWorksheet();
    for (std::size_t r = 0; r < sheets[s].size(); ++r)
      for (std::size_t c = 0; c < sheets[s][r].size(); ++c)
        if (!sheets[s][r][c].empty())
          sheet->Cells(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1)).SetValue(sheets[s][r][c]);
  }
  book->Worksheets(1)->Activate();
  book->SaveAs(path);
  app->Quit();
}

// A grid of `rows` × `columns` cells holding their own names ("A1", "B1", …), so that every
// piece shows where its cells came from.
inline Grid NamedGrid(int rows, int columns) {
  Grid grid(rows, std::vector<std::string>(columns));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) grid[r][c] = spreadsheet::ColumnName(c + 1) + std::to_string(r + 1);
  return grid;
}

// The cells of one piece as openpyxl reads them: "A1=value" in reading order, texts unquoted.
using PieceCells = std::vector<std::string>;

// Every .xlsx file in `folder` by name, with its cells as openpyxl reads them. Our own reader
// must find the same cells, with the same text in every text cell, or the test fails.
inline std::map<std::string, PieceCells> ReadPieces(const std::filesystem::path& folder) {
  std::vector<std::string> paths;
  for (const std::string& name : ListFolder(folder))
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".xlsx") == 0) paths.push_back((folder / name).string());
  std::map<std::string, PieceCells> pieces;
  if (paths.empty()) return pieces;

  std::string command = std::string(ZAVOTREL_PYTHON3) + " '" + ZAVOTREL_TOOLS_DIR + "/dump_pieces.py'";
  for (const auto& path : paths) command += " '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot start openpyxl");
  std::string output;
  std::array<char, 65536> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
  if (pclose(pipe) != 0) throw std::runtime_error("openpyxl could not read the pieces:\n" + output);

  std::istringstream lines(output);
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind('#', 0) == 0) {
      current = std::filesystem::path(line.substr(1)).filename().string();
      pieces[current];
      continue;
    }
    // sheet, coordinate, type, JSON value, format
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      parts.push_back(line.substr(start, tab - start));
    parts.push_back(line.substr(start));
    if (current.empty() || parts.size() != 5) throw std::runtime_error("unexpected openpyxl output: " + line);
    std::string value = parts[3];
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    pieces[current].push_back(parts[1] + "=" + value);
  }

  // Our reader finds the same cells, and the same text in every text cell.
  for (const auto& path : paths) {
    const auto book = spreadsheet::ReadXlsxWorkbook(path);
    const std::string name = std::filesystem::path(path).filename().string();
    std::vector<std::string> places, theirPlaces;
    for (const auto& cell : pieces[name]) theirPlaces.push_back(cell.substr(0, cell.find('=')));
    for (const auto& sheet : book.sheets) {
      for (uint32_t r = 1; r <= sheet->RowCount(); ++r) {
        for (const spreadsheet::Cell& cell : sheet->Row(r)) {
          const std::string place = spreadsheet::ColumnName(cell.column) + std::to_string(r);
          places.push_back(place);
          if (cell.type != spreadsheet::CellType::Text) continue;
          const std::string text = place + "=" + std::string(sheet->TextOf(cell));
          EXPECT_NE(std::find(pieces[name].begin(), pieces[name].end(), text), pieces[name].end())
              << name << ": our reader reads " << text;
        }
      }
    }
    EXPECT_EQ(places, theirPlaces) << "our reader and openpyxl disagree on the cells of " << name;
  }
  return pieces;
}

}  // namespace zavotrel::testing
