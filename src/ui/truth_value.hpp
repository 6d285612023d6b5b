#pragma once
#include <string>

namespace zavotrel::ui {

// A stored setting read as a truth value: "True" or "False" in any letter case, or a number,
// where anything but zero is true; blanks around it are ignored. Anything else throws
// std::invalid_argument("Type mismatch"), which the caller's error trap reports.
bool TruthValueOf(const std::string& text);

}  // namespace zavotrel::ui
