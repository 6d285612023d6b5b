// Placeholder until the typing rules land: everything stays text.
#include "automation/cell_typing.hpp"

namespace zavotrel::automation {
std::optional<TypedValue> TypeField(std::string_view) { return std::nullopt; }
}  // namespace zavotrel::automation
