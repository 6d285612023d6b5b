/*
 * Writes the typed cells of the workbook model through libxlsxwriter as the benchmark's reference
 * output. It can write everything as one workbook, or cut it into many small workbooks with one
 * per row or one per cell. ReferenceBook wraps one libxlsxwriter workbook. Sheets are added to it,
 * cells are written with a format made once per FormatId, and Close must be called to finish the
 * file and surface its error. Every libxlsxwriter failure reaches the caller as std::runtime_error
 * through Check.
 */
#include "reference_writer.hpp"

#include <xlsxwriter.h>

#include <cstdio>
#include <stdexcept>
#include <unordered_map>

#include "spreadsheet/format/number_format.hpp"

namespace zavotrel::bench {
namespace {

using spreadsheet::Cell;
using spreadsheet::CellType;
using spreadsheet::FormatId;
using spreadsheet::SheetData;
using spreadsheet::WorkbookData;

// Any code other than LXW_NO_ERROR becomes std::runtime_error, naming the step and adding
// libxlsxwriter's message for the code.
void Check(lxw_error error, const char* what) {
  if (error != LXW_NO_ERROR) throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
}

// A libxlsxwriter workbook with one format object per number format of ours, made on first use.
class ReferenceBook {
 public:
  // tmpdir_ is a member because options.tmpdir points into its buffer, so the string must live as
  // long as the workbook does. An empty tmpdir passes null, which keeps libxlsxwriter's own
  // default.
  ReferenceBook(const std::string& path, bool constantMemory, const std::string& tmpdir) : tmpdir_(tmpdir) {
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    // Temporary files beside the output, as our writer does, rather than in a tmpfs /tmp.
    options.tmpdir = tmpdir_.empty() ? nullptr : tmpdir_.data();
    options.use_zip64 = LXW_FALSE;  // our parts stay far below 4 GB; ZIP64 fields would only add bytes
    book_ = workbook_new_opt(path.c_str(), &options);
    if (!book_) throw std::runtime_error("cannot create " + path);
  }
  // This covers a workbook that Close never reached, for example after a throw. Its result is
  // dropped here, since a destructor must not throw.
  ~ReferenceBook() {
    if (book_) workbook_close(book_);
  }

  // An empty name passes null, so libxlsxwriter picks its default sheet name.
  lxw_worksheet* AddSheet(const std::string& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.empty() ? nullptr : name.c_str());
    if (!sheet) throw std::runtime_error("cannot add sheet " + name);
    return sheet;
  }

  // row and column are 0-based, as libxlsxwriter counts them, so callers subtract one from the
  // model's 1-based indexes. Booleans are stored in number, where any nonzero value is TRUE. Text
  // is copied into the reused text_ buffer.
  void Write(lxw_worksheet* sheet, const SheetData& data, const Cell& cell, lxw_row_t row, lxw_col_t column) {
    lxw_format* format = FormatFor(cell.format);
    switch (cell.type) {
      case CellType::Number:
        Check(worksheet_write_number(sheet, row, column, cell.number, format), "write number");
        break;
      case CellType::Boolean:
        Check(worksheet_write_boolean(sheet, row, column, cell.number != 0, format), "write boolean");
        break;
      case CellType::Text:
        text_.assign(data.TextOf(cell));  // libxlsxwriter wants a terminated string
        Check(worksheet_write_string(sheet, row, column, text_.c_str(), format), "write string");
        break;
    }
  }

  // book_ is cleared before closing so that the destructor cannot close the workbook again, even
  // when Check throws.
  void Close() {
    lxw_workbook* book = book_;
    book_ = nullptr;
    Check(workbook_close(book), "close workbook");
  }

 private:
  // The General format maps to null, which is libxlsxwriter's default format. Any other id gets
  // one lxw_format, created on first use and then reused, so each format code is registered once
  // per workbook however many cells share it.
  lxw_format* FormatFor(FormatId id) {
    if (id == spreadsheet::kGeneralFormat) return nullptr;
    auto [it, added] = formats_.try_emplace(id, nullptr);
    if (added) {
      it->second = workbook_add_format(book_);
      format_set_num_format(it->second, spreadsheet::FormatCode(id).c_str());
    }
    return it->second;
  }

  std::string tmpdir_;
  lxw_workbook* book_ = nullptr;
  std::unordered_map<FormatId, lxw_format*> formats_;
  std::string text_;
};

// For example "out/book.xlsx" gives "out", and a bare "book.xlsx" gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Piece 7 becomes folder + "/piece_0007.xlsx"; past 9999 the number simply grows wider, as in
// piece_12345.xlsx.
std::string PiecePath(const std::string& folder, std::size_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "piece_%04zu.xlsx", number);
  return folder + "/" + name;
}

}  // namespace

// Runs in constant-memory mode, with temporary files in the output's folder. The model counts rows
// and columns from 1, and Write takes them from 0.
void WriteReferenceWorkbook(const WorkbookData& workbook, const std::string& path) {
  ReferenceBook book(path, true, FolderOf(path));
  for (const auto& data : workbook.sheets) {
    lxw_worksheet* sheet = book.AddSheet(data->Name());
    for (uint32_t row = 1; row <= data->RowCount(); ++row)
      for (const Cell& cell : data->Row(row)) book.Write(sheet, *data, cell, row - 1, cell.column - 1);
  }
  book.Close();
}

// pieces is both the next file's number and the count returned. Numbering carries on across
// sheets, and empty sheets are skipped.
std::size_t WriteReferencePieces(const WorkbookData& workbook, PieceKind kind, const std::string& folder) {
  std::size_t pieces = 0;
  for (const auto& data : workbook.sheets) {
    if (data->Empty()) continue;
    const spreadsheet::CellBounds used = data->UsedBounds();
    for (uint32_t row = used.firstRow; row <= used.lastRow; ++row) {
      const auto cells = data->Row(row);
      // A row of the used range that has no cells still yields a piece, holding an empty sheet.
      if (kind == PieceKind::Rows) {  // a whole row pasted at A1 keeps its columns
        ReferenceBook book(PiecePath(folder, ++pieces), false, folder);
        lxw_worksheet* sheet = book.AddSheet("");
        for (const Cell& cell : cells) book.Write(sheet, *data, cell, 0, cell.column - 1);
        book.Close();
      } else {
        for (const Cell& cell : cells) {
          ReferenceBook book(PiecePath(folder, ++pieces), false, folder);
          book.Write(book.AddSheet(""), *data, cell, 0, 0);
          book.Close();
        }
      }
    }
  }
  return pieces;
}

}  // namespace zavotrel::bench
