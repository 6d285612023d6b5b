#include "spreadsheet/csv/typing_pipeline.hpp"

#include <utility>

#include "spreadsheet/csv/cell_typing.hpp"
#include "spreadsheet/model/core_budget.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Small enough that the helper starts soon and the last batch is typed soon after the text
// ends; large enough that handing batches over costs next to nothing.
constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr std::size_t kBatchFields = 32 * 1024;
// Submitted batches not yet placed: one typed while the caller fills the next and places the
// one before.
constexpr std::size_t kMaxInFlight = 2;

}  // namespace

bool FieldBatch::Full() const { return text.size() >= kBatchBytes || fields.size() >= kBatchFields; }

void FieldBatch::Clear() {
  text.clear();
  fields.clear();
  recordEnds.clear();
  cells.clear();
}

TypingPipeline::TypingPipeline(Place place)
    : place_(std::move(place)),
      filling_(std::make_unique<FieldBatch>()),
      typing_(1, OrderedWork<FieldBatch>::WhileWaiting::Help, [](FieldBatch& batch, unsigned) { Type(batch); }) {}

void TypingPipeline::Type(FieldBatch& batch) {
  batch.cells.resize(batch.fields.size());
  for (std::size_t i = 0; i < batch.fields.size(); ++i) {
    const FieldBatch::Field& field = batch.fields[i];
    const auto index = static_cast<uint32_t>(i);
    if (field.keepAsText) {
      batch.cells[i] = Cell::MakeText(field.column, index, batch.textFormat);
    } else if (const auto typed = TypeField(batch.FieldText(i), batch.convention)) {
      Cell cell = typed->type == CellType::Boolean ? Cell::MakeBoolean(field.column, typed->number != 0)
                                                   : Cell::MakeNumber(field.column, typed->number);
      cell.format = typed->format;
      batch.cells[i] = cell;
    } else {
      batch.cells[i] = Cell::MakeText(field.column, index);
    }
  }
}

void TypingPipeline::Submit() { Submit(false); }

void TypingPipeline::Submit(bool last) {
  std::unique_ptr<FieldBatch> next;
  if (!spare_.empty()) {
    next = std::move(spare_.back());
    spare_.pop_back();
  } else {
    next = std::make_unique<FieldBatch>();
  }
  next->convention = filling_->convention;
  next->textFormat = filling_->textFormat;
  std::unique_ptr<FieldBatch> batch = std::exchange(filling_, std::move(next));

  // A text of one batch, or a conversion held to one core, is typed here.
  if (!handingOver_ && (last || CoresForThisThread() < 2)) {
    Type(*batch);
    Deliver(std::move(batch));
    return;
  }
  handingOver_ = true;
  typing_.Submit(std::move(batch));
  while (typing_.InFlight() > kMaxInFlight) Deliver(typing_.TakeNext());
}

void TypingPipeline::Finish() {
  if (!filling_->Empty()) Submit(true);
  while (typing_.InFlight() > 0) Deliver(typing_.TakeNext());
}

void TypingPipeline::Deliver(std::unique_ptr<FieldBatch> batch) {
  place_(*batch);
  batch->Clear();
  spare_.push_back(std::move(batch));
}

}  // namespace zavotrel::spreadsheet
