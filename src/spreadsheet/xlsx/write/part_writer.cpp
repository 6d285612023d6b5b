#include "spreadsheet/xlsx/write/part_writer.hpp"

#include <stdexcept>
#include <vector>

#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::spreadsheet {

namespace {
// Held XML beyond this goes to a temporary file, so that a huge sheet costs no memory for it.
constexpr std::size_t kHeldInMemory = 16 * 1024 * 1024;
}  // namespace

void PartWriter::Hold() {
  Flush();
  holding_ = true;
}

void PartWriter::Release(std::string_view lead) {
  // What the buffer holds now is the end of the held text: keep it, then write in order.
  std::string tail(buffer_.get(), cursor_);
  cursor_ = buffer_.get();
  holding_ = false;
  Append(lead);
  held_.Drain(*this);
  Append(tail);
}

PartWriter::HeldBytes::~HeldBytes() {
  if (file_) std::fclose(file_);
}

void PartWriter::HeldBytes::Add(const char* data, std::size_t size) {
  if (!file_ && memory_.size() + size <= kHeldInMemory) {
    memory_.append(data, size);
    return;
  }
  if (!file_) {
    file_ = std::tmpfile();
    if (!file_) throw std::runtime_error("cannot make a temporary file for the column widths");
  }
  if (std::fwrite(data, 1, size, file_) != size) throw std::runtime_error("cannot write a temporary file for the column widths");
}

void PartWriter::HeldBytes::Drain(PartWriter& out) {
  for (std::size_t at = 0; at < memory_.size(); at += kPartBufferSize / 2)
    out.Append(std::string_view(memory_).substr(at, kPartBufferSize / 2));
  std::string().swap(memory_);
  if (!file_) return;
  std::rewind(file_);
  std::string chunk(kPartBufferSize / 2, '\0');
  for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0;) out.Append({chunk.data(), got});
  if (std::ferror(file_)) throw std::runtime_error("cannot read back a temporary file for the column widths");
  std::fclose(file_);
  file_ = nullptr;
}

const ColumnName* ColumnNames() {
  static const std::vector<ColumnName> names = [] {
    std::vector<ColumnName> table(kMaxColumns + 1);
    for (uint32_t column = 1; column <= kMaxColumns; ++column) {
      char reversed[3];
      uint8_t length = 0;
      for (uint32_t n = column; n > 0; n = (n - 1) / 26) reversed[length++] = static_cast<char>('A' + (n - 1) % 26);
      ColumnName& name = table[column];
      name.length = length;
      for (uint8_t i = 0; i < length; ++i) name.letters[i] = reversed[length - 1 - i];
    }
    return table;
  }();
  return names.data();
}

std::string CellName(uint32_t row, uint32_t column) {
  std::string name;
  if (column >= 1 && column <= kMaxColumns) {
    const ColumnName& c = ColumnNames()[column];
    name.assign(c.letters, c.length);
  } else {
    name = "column " + std::to_string(column) + ", row ";
  }
  return name + std::to_string(row);
}

char* PutNumber(char* p, double value) {
  if (value >= -1e15 && value <= 1e15) {
    const auto whole = static_cast<int64_t>(value);
    if (static_cast<double>(whole) == value) return std::to_chars(p, p + 24, whole).ptr;
  }
  return std::to_chars(p, p + 32, value).ptr;
}

std::string SheetPartName(std::size_t index) { return "worksheets/sheet" + std::to_string(index + 1) + ".xml"; }

}  // namespace zavotrel::spreadsheet
