#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::conversion {

// The names a workbook's sheets take when each input becomes a sheet of its own.
class SheetNames {
 public:
  // The next free name after `base` (a file's base name): characters a sheet name cannot hold
  // ([ ] : * ? / \ and control characters, an apostrophe at either end) become "_", the name is
  // cut to 31 characters, and a name already taken (letter case ignored, in any script) becomes "name (2)",
  // "name (3)" … still within 31 characters. The name is taken from then on.
  std::string Take(std::string_view base);

 private:
  std::vector<std::string> taken_;  // folded to lower case
};

}  // namespace zavotrel::conversion
