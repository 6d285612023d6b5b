#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zavotrel::filelist {

// Names in the order a person sorts them: runs of digits compare by their value ("file2" before
// "file10"), letters without regard to case, the rest by byte. Names equal under those rules
// (only case or leading zeros differ) are still put in one fixed order.
bool NaturalLess(std::string_view a, std::string_view b);

void SortNaturally(std::vector<std::string>& names);

}  // namespace zavotrel::filelist
