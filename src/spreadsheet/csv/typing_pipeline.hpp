#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/csv/number_convention.hpp"
#include "spreadsheet/model/cell.hpp"
#include "spreadsheet/model/ordered_work.hpp"

namespace zavotrel::spreadsheet {

// The non-empty fields of whole records as the scanner found them, copied out of the text held,
// then typed into cells. A text cell's `text` is its field's index in the batch until the cell
// is placed in a sheet.
struct FieldBatch {
  struct Field {
    uint32_t offset;  // in `text`
    uint32_t length;
    uint32_t column;
    bool keepAsText;
  };

  NumberConvention convention{};
  FormatId textFormat = kGeneralFormat;  // for the fields kept as text
  std::string text;
  std::vector<Field> fields;
  std::vector<uint32_t> recordEnds;  // each record's end in `fields`; a record may have none
  std::vector<Cell> cells;           // one per field, once typed

  std::string_view FieldText(std::size_t index) const { return {text.data() + fields[index].offset, fields[index].length}; }
  void Add(std::string_view field, uint32_t column, bool keepAsText) {
    fields.push_back({static_cast<uint32_t>(text.size()), static_cast<uint32_t>(field.size()), column, keepAsText});
    text.append(field);
  }
  // Drops the fields of a record begun but not ended.
  void DropOpenRecord() {
    const uint32_t kept = recordEnds.empty() ? 0 : recordEnds.back();
    if (fields.size() > kept) text.resize(fields[kept].offset);
    fields.resize(kept);
  }
  bool Full() const;
  bool Empty() const { return recordEnds.empty() && fields.empty(); }
  void Clear();
};

// Types batches of fields and hands them back typed, in the order they were submitted. When this
// thread's conversion may use another core, the typing runs on a helper thread while the caller
// scans the next batch and places the one before; the caller, waiting for the oldest batch,
// types one the helper has not taken yet rather than idle. Otherwise, and for a text of one
// batch, it all runs here.
//
// Locking: the batches in flight are the OrderedWork's, which keeps its own lock; everything
// else here is the calling thread's alone.
class TypingPipeline {
 public:
  // Receives each typed batch, on the calling thread, in order.
  using Place = std::function<void(FieldBatch&)>;

  explicit TypingPipeline(Place place);
  TypingPipeline(const TypingPipeline&) = delete;
  TypingPipeline& operator=(const TypingPipeline&) = delete;

  // The batch to add records to.
  FieldBatch& Filling() { return *filling_; }
  // The filling batch is complete; a new one takes over its convention and text format.
  void Submit();
  // Types and places every batch, the filling one included.
  void Finish();

 private:
  void Submit(bool last);
  static void Type(FieldBatch& batch);
  void Deliver(std::unique_ptr<FieldBatch> batch);

  Place place_;
  std::unique_ptr<FieldBatch> filling_;
  std::vector<std::unique_ptr<FieldBatch>> spare_;
  bool handingOver_ = false;        // batches go through typing_ from the first handed over on
  OrderedWork<FieldBatch> typing_;  // last: its helper stops before the batches go
};

}  // namespace zavotrel::spreadsheet
