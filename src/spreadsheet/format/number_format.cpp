/*
 * Maps format codes to small process-wide indices and renders numbers through them. FormatRegistry
 * parses each new code once, keeps it in a deque so its address stays fixed, indexes it by code in
 * a map keyed by views of the stored strings, and publishes its pointer in a fixed array of 65,536
 * atomic slots for lookup by index. The public functions wrap the singleton; ParsedOf turns an
 * empty slot into General, so rendering an unknown index never fails. A constant table of built-in
 * format numbers is searched linearly in both directions.
 */
#include "spreadsheet/format/number_format.hpp"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "spreadsheet/format/format_code.hpp"
#include "spreadsheet/format/format_render.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {
namespace {

struct RegisteredFormat {
  // The map's keys are views into this string, so it must live as long as its entry in ids_.
  std::string code;
  ParsedFormat parsed;
};

// Every format code the process has seen, parsed once. Lookups by index are lock-free (the
// table of pointers is filled once per index and never changes); lookups by code take a
// shared lock.
class FormatRegistry {
 public:
  static FormatRegistry& Instance() {
    static FormatRegistry registry;
    return registry;
  }

  // The shared-lock lookup serves codes already seen. Parsing runs with no lock held, and the
  // exclusive lock re-checks, so two threads interning the same new code get one index and the
  // extra parse is dropped.
  FormatId Intern(std::string_view code) {
    if (IsGeneralFormatCode(code)) return kGeneralFormat;
    {
      std::shared_lock lock(mutex_);
      if (auto found = ids_.find(code); found != ids_.end()) return found->second;
    }
    RegisteredFormat entry{std::string(code), ParseFormatCode(code)};
    std::unique_lock lock(mutex_);
    if (auto found = ids_.find(code); found != ids_.end()) return found->second;
    // The 65,536 slots match every value a FormatId can hold, so the next index always fits.
    if (formats_.size() >= byId_.size())
      throw SpreadsheetError("More than 65,536 different number formats are in use.");
    const auto id = static_cast<FormatId>(formats_.size());
    // A deque's emplace_back never moves the entries already there, so earlier pointers and map
    // keys stay valid.
    const RegisteredFormat& stored = formats_.emplace_back(std::move(entry));
    // The key views the stored copy, not the caller's code, which may not outlive this call.
    ids_.emplace(stored.code, id);
    // The release store pairs with the acquire load in Find, so a reader that sees the pointer
    // also sees the fully built entry.
    byId_[id].store(&stored, std::memory_order_release);
    return id;
  }

  // No lock and no range check: a uint16_t cannot index past the array. Null for an index never
  // registered or cleared by ReclaimIfCrowded.
  const RegisteredFormat* Find(FormatId id) const { return byId_[id].load(std::memory_order_acquire); }

  bool ReclaimIfCrowded(std::size_t threshold) {
    std::unique_lock lock(mutex_);
    if (formats_.size() <= threshold) return false;
    // Caches are reset first and under the lock, so none can hand out an index while slots are
    // cleared.
    for (void (*reset)() : cacheResets_) reset();
    // Slots are cleared before their entries are destroyed. Once formats_ holds only General, the
    // next new code gets index 1 again, so an old index may later name a different format.
    for (std::size_t id = 1; id < formats_.size(); ++id) byId_[id].store(nullptr, std::memory_order_release);
    // Cleared because its keys view strings that the erase below frees.
    ids_.clear();
    formats_.erase(formats_.begin() + 1, formats_.end());  // General, at the front, stays where it is
    ids_.emplace(formats_.front().code, kGeneralFormat);
    return true;
  }

  void AddCacheReset(void (*reset)()) {
    std::unique_lock lock(mutex_);
    cacheResets_.push_back(reset);
  }

 private:
  // Puts General at index 0, so Find(kGeneralFormat) is never null; ReclaimIfCrowded keeps it
  // there.
  FormatRegistry() {
    const RegisteredFormat& general = formats_.emplace_back(RegisteredFormat{"General", ParseFormatCode("General")});
    ids_.emplace(general.code, kGeneralFormat);
    byId_[kGeneralFormat].store(&general, std::memory_order_release);
  }

  std::shared_mutex mutex_;
  std::deque<RegisteredFormat> formats_;  // a deque never moves what it holds
  std::unordered_map<std::string_view, FormatId> ids_;
  // Value-initialized, so every slot starts null.
  std::array<std::atomic<const RegisteredFormat*>, 65536> byId_{};
  std::vector<void (*)()> cacheResets_;
};

// The fixed format numbers. Those marked `everyLanguage` mean the same format for every reader;
// the others are the United States form of a format that follows the reader's language.
struct BuiltinFormat {
  int id;
  std::string_view code;
  bool everyLanguage;
};
// The numbers are not contiguous: 23 to 36 have no entry, so BuiltinFormatCode returns empty for
// them.
constexpr BuiltinFormat kBuiltinFormats[] = {
    {0, "General", true},
    {1, "0", true},
    {2, "0.00", true},
    {3, "#,##0", true},
    {4, "#,##0.00", true},
    {5, "\"$\"#,##0_);(\"$\"#,##0)", false},
    {6, "\"$\"#,##0_);[Red](\"$\"#,##0)", false},
    {7, "\"$\"#,##0.00_);(\"$\"#,##0.00)", false},
    {8, "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)", false},
    {9, "0%", true},
    {10, "0.00%", true},
    {11, "0.00E+00", true},
    {12, "# ?/?", true},
    {13, "# ?\?/??", true},
    // 14 and 22 are listed as mm-dd-yy and m/d/yy h:mm, but spreadsheets show them as the reader's
    // short date, m/d/yyyy in the United States: read so, and written back by number.
    {14, "m/d/yyyy", true},
    {15, "d-mmm-yy", true},
    {16, "d-mmm", true},
    {17, "mmm-yy", true},
    {18, "h:mm AM/PM", true},
    {19, "h:mm:ss AM/PM", true},
    {20, "h:mm", true},
    {21, "h:mm:ss", true},
    {22, "m/d/yyyy h:mm", true},
    {37, "#,##0 ;(#,##0)", true},
    {38, "#,##0 ;[Red](#,##0)", true},
    {39, "#,##0.00;(#,##0.00)", true},
    {40, "#,##0.00;[Red](#,##0.00)", true},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", false},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)", false},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", false},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", false},
    {45, "mm:ss", true},
    {46, "[h]:mm:ss", true},
    {47, "mmss.0", true},
    {48, "##0.0E+0", true},
    {49, "@", true},
};

const ParsedFormat& ParsedOf(FormatId id) {
  const RegisteredFormat* entry = FormatRegistry::Instance().Find(id);
  // An empty slot renders as General rather than failing.
  return entry ? entry->parsed : FormatRegistry::Instance().Find(kGeneralFormat)->parsed;
}

}  // namespace

FormatId InternFormat(std::string_view code) { return FormatRegistry::Instance().Intern(code); }

bool ReclaimFormatsIfCrowded(std::size_t threshold) { return FormatRegistry::Instance().ReclaimIfCrowded(threshold); }

void AddFormatCacheReset(void (*reset)()) { FormatRegistry::Instance().AddCacheReset(reset); }

std::string FormatCode(FormatId id) {
  const RegisteredFormat* entry = FormatRegistry::Instance().Find(id);
  // Unlike ParsedOf, an unknown or reclaimed index is an error here.
  if (entry == nullptr) throw std::out_of_range("number format " + std::to_string(id) + " is not registered");
  return entry->code;
}

std::string_view BuiltinFormatCode(int builtinId) {
  for (const auto& format : kBuiltinFormats)
    if (format.id == builtinId) return format.code;
  return {};
}

int BuiltinFormatId(std::string_view code) {
  for (const auto& format : kBuiltinFormats)
    if (format.everyLanguage && format.code == code) return format.id;
  return -1;
}

bool IsDateTimeFormat(FormatId id) { return ParsedOf(id).isDateTime; }

bool ShowsCalendarDate(FormatId id) {
  // One section with a date is enough, whichever section a value would use.
  for (const FormatSection& section : ParsedOf(id).sections)
    if (section.showsDate) return true;
  return false;
}

void FormatNumberInto(std::string& out, double value, FormatId format) {
  // Cleared first, so only the new text remains while the string keeps its capacity.
  out.clear();
  AppendFormattedNumber(out, value, ParsedOf(format));
}

std::string FormatNumber(double value, FormatId format) {
  std::string text;
  AppendFormattedNumber(text, value, ParsedOf(format));
  return text;
}

std::string FormatGeneralNumber(double value) {
  std::string text;
  AppendGeneralNumber(text, value);
  return text;
}

}  // namespace zavotrel::spreadsheet
