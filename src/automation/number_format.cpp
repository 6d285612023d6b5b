// Placeholder until the format engine lands.
#include "automation/number_format.hpp"

#include <charconv>
#include <mutex>
#include <vector>

namespace zavotrel::automation {
namespace {
std::mutex registryMutex;
std::vector<std::string>& Registry() {
  static std::vector<std::string> codes{"General"};
  return codes;
}
}  // namespace

// Returns the index of a code, adding it when new, so the same text always gets the same id; the
// search is linear over every code registered so far.
FormatId InternFormat(std::string_view code) {
  std::lock_guard lock(registryMutex);
  auto& codes = Registry();
  // Only exact text matches, so two spellings of one format get two indices.
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return static_cast<FormatId>(i);
  // Nothing here ever removes an entry, so an index handed out keeps its code for the life of the
  // process.
  codes.emplace_back(code);
  return static_cast<FormatId>(codes.size() - 1);
}
std::string FormatCode(FormatId id) {
  std::lock_guard lock(registryMutex);
  // at throws std::out_of_range for an id that was never handed out.
  return Registry().at(id);
}
bool IsDateTimeFormat(FormatId) { return false; }
std::string_view BuiltinFormatCode(int builtinId) { return builtinId == 0 ? "General" : ""; }
int BuiltinFormatId(std::string_view code) { return code == "General" ? 0 : -1; }
std::string FormatNumber(double value, FormatId) { return FormatGeneralNumber(value); }
std::string FormatGeneralNumber(double value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // which fits easily in 64 bytes.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
}  // namespace zavotrel::automation
