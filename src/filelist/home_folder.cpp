/*
 * Finds the home folder, reads a leading "~" in typed folders against it, and picks a start folder
 * from an ordered list of candidates.
 */
#include "filelist/home_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "host/path_helpers.hpp"

namespace zavotrel::filelist {

std::string HomeFolder() {
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable && *variable) {
    home = variable;
  } else if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) {
    home = account->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

std::string ExpandHomeFolder(const std::string& typed, const std::string& home) {
  if (typed == "~") return home;
  // A root home gives "" here, so "~/docs" becomes "/docs" and not "//docs"; "~user" falls through
  // unchanged.
  if (typed.size() >= 2 && typed[0] == '~' && typed[1] == '/') return (home == "/" ? "" : home) + typed.substr(1);
  return typed;
}

std::string FirstExistingFolder(const std::vector<std::string>& candidates) {
  for (const std::string& folder : candidates)
    if (host::FolderExists(folder)) return folder;
  // No candidates gives an empty text.
  return candidates.empty() ? std::string() : candidates.back();
}

}  // namespace zavotrel::filelist
