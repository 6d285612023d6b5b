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
  failure = nullptr;
}

TypingPipeline::TypingPipeline(Place place) : place_(std::move(place)), filling_(std::make_unique<FieldBatch>()) {}

TypingPipeline::~TypingPipeline() {
  if (!helper_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  helper_.join();
}

void TypingPipeline::Type(FieldBatch& batch) {
  try {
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
  } catch (...) {
    batch.failure = std::current_exception();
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
  if (!helper_.joinable() && (last || CoresForThisThread() < 2)) {
    Type(*batch);
    Deliver(std::move(batch));
    return;
  }
  if (!helper_.joinable()) helper_ = std::thread([this] { Work(); });
  {
    std::lock_guard lock(mutex_);
    inFlight_.push_back({std::move(batch), Typing::Waiting});
  }
  changed_.notify_all();
  while (inFlight_.size() > kMaxInFlight) TakeTyped();
}

void TypingPipeline::Finish() {
  if (!filling_->Empty()) Submit(true);
  while (!inFlight_.empty()) TakeTyped();
}

FieldBatch* TypingPipeline::TakeUntyped() {
  for (InFlight& entry : inFlight_) {
    if (entry.typing != Typing::Waiting) continue;
    entry.typing = Typing::Underway;
    return entry.batch.get();
  }
  return nullptr;
}

void TypingPipeline::TakeTyped() {
  std::unique_lock lock(mutex_);
  while (inFlight_.front().typing != Typing::Done) {
    if (FieldBatch* batch = TakeUntyped()) {
      lock.unlock();
      Type(*batch);
      lock.lock();
      for (InFlight& entry : inFlight_)
        if (entry.batch.get() == batch) entry.typing = Typing::Done;
      continue;
    }
    changed_.wait(lock);
  }
  std::unique_ptr<FieldBatch> batch = std::move(inFlight_.front().batch);
  inFlight_.pop_front();
  lock.unlock();
  Deliver(std::move(batch));
}

void TypingPipeline::Deliver(std::unique_ptr<FieldBatch> batch) {
  if (batch->failure) std::rethrow_exception(batch->failure);
  place_(*batch);
  batch->Clear();
  spare_.push_back(std::move(batch));
}

void TypingPipeline::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    FieldBatch* batch = nullptr;
    changed_.wait(lock, [&] { return stopping_ || (batch = TakeUntyped()) != nullptr; });
    if (stopping_) return;
    lock.unlock();
    Type(*batch);
    lock.lock();
    for (InFlight& entry : inFlight_)
      if (entry.batch.get() == batch) entry.typing = Typing::Done;
    changed_.notify_all();
  }
}

}  // namespace zavotrel::spreadsheet
