#pragma once
#include <string>
#include <vector>

namespace zavotrel::filelist {

// The user's home folder: $HOME, else the account's entry; no trailing "/".
std::string HomeFolder();

// A typed folder with a leading "~" ("~" alone or "~/…") read as the home folder, as a shell
// reads it; anything else unchanged.
std::string ExpandHomeFolder(const std::string& typed, const std::string& home = HomeFolder());

// The first of the candidates that is an existing folder; the last one when none is (the home
// folder, which the caller puts last).
std::string FirstExistingFolder(const std::vector<std::string>& candidates);

}  // namespace zavotrel::filelist
