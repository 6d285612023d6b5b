/*
 * Keeps the record of one run's saves. Names are compared through keys: the folder is resolved
 * once per folder text, and ASCII letters are folded to lower case. ClaimName picks the first name
 * whose key is free in the shared set, and Saved enters the key, adding a note when the name was
 * changed or the rows needed extra sheets. It also counts the file, remembers its folder and tells
 * the listener. Absorb merges a job's record into the run's.
 */
#include "conversion/run_record.hpp"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "host/path_helpers.hpp"
#include "spreadsheet/model/grid_limits.hpp"

namespace zavotrel::conversion {
namespace {

// Only A to Z are folded; every other byte, including those of non-ASCII letters, is left as it
// is.
std::string FoldAsciiCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "1,048,576".
std::string WithThousands(unsigned long value) {
  std::string digits = std::to_string(value);
  // "1048576" has 7 digits: a comma goes in at 4 ("1048,576") and then at 1 ("1,048,576").
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

}  // namespace

std::string RunRecord::NameFamily(const std::string& wanted) {
  std::string base = FoldAsciiCase(host::BaseNameOf(host::FileNameOf(wanted)));
  // "x (2) (3)" belongs to "x".
  for (;;) {
    // Each pass strips one trailing " (digits)": "Report (2) (3)" becomes "report (2)" and then
    // "report".
    if (base.size() < 4 || base.back() != ')') break;
    const auto open = base.rfind(" (");
    // At least one character must sit between "(" and ")": for "x ()" the open is at 1, and 1 + 3
    // > 3 stops.
    if (open == std::string::npos || open + 3 > base.size() - 1) break;
    const std::string_view digits(base.data() + open + 2, base.size() - open - 3);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) break;
    base.erase(open);
  }
  return host::FolderOf(wanted) + base;
}

void RunRecord::Absorb(const RunRecord& job) {
  writtenCount_ += job.writtenCount_;
  for (const std::string& folder : job.folders_)
    if (folderSet_.insert(folder).second) folders_.push_back(folder);
  notes_.insert(notes_.end(), job.notes_.begin(), job.notes_.end());
  failures_.insert(failures_.end(), job.failures_.begin(), job.failures_.end());
}

void RunRecord::Failed(const std::string& input, const std::string& reason) {
  // Most reasons name the file already.
  failures_.push_back(reason.find(input) != std::string::npos ? reason : input + ": " + reason);
}

std::string RunRecord::KeyOf(const std::string& name) {
  // "out", "out/" and "./out" are one folder; resolved once per folder text, since pieces come
  // by the thousand.
  const std::string folder = host::FolderOf(name);
  auto resolved = resolvedFolders_.find(folder);
  if (resolved == resolvedFolders_.end()) {
    // An empty folder means the current one, and a folder realpath cannot resolve falls back to
    // its text as given.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.empty() ? "." : folder.c_str(), nullptr),
                                                     &std::free);
    resolved = resolvedFolders_.emplace(folder, real ? std::string(real.get()) : folder).first;
  }
  return resolved->second + "/" + FoldAsciiCase(host::BaseNameOf(host::FileNameOf(name)));
}

std::string RunRecord::ClaimName(const std::string& input, const std::string& wanted) {
  // Nothing is reserved here; the key is entered only when Saved reports the save.
  if (!names_->Contains(KeyOf(wanted))) return wanted;
  const std::string name = host::FileNameOf(wanted);
  const std::string base = host::BaseNameOf(name);
  const std::string extension = name.substr(base.size());
  // With "out/a.xlsx" taken, the candidates are "out/a (2).xlsx", "out/a (3).xlsx" and so on, and
  // the original wish is kept so that Saved can explain the rename.
  for (unsigned long n = 2;; ++n) {
    std::string candidate = host::FolderOf(wanted) + base + " (" + std::to_string(n) + ")" + extension;
    const std::string key = KeyOf(candidate);
    if (names_->Contains(key)) continue;
    renamedClaims_[key] = {input, wanted};
    return candidate;
  }
}

void RunRecord::Saved(const std::string& path, const std::string& namedAfter, std::size_t sheets) {
  const std::string key = KeyOf(namedAfter);
  // Insert succeeds only for the first save under a key, so pieces named after one name produce a
  // single note.
  if (names_->Insert(key)) {
    if (auto claim = renamedClaims_.find(key); claim != renamedClaims_.end()) {
      const Claim& c = claim->second;
      // A whole workbook is saved at its claimed name; pieces differ from it.
      if (path == namedAfter)
        notes_.push_back(c.input + " was saved as " + path + ": " + c.wanted + " holds another file of this run.");
      else
        notes_.push_back(c.input + " was cut into " + path + " and on: the pieces named after " + c.wanted +
                         " hold another file of this run.");
    }
  }
  ++writtenCount_;
  std::string folder = host::FolderOf(path);
  // "." stands for the current folder, so the flush has a folder to open.
  if (folder.empty()) folder = ".";
  if (folderSet_.insert(folder).second) folders_.push_back(folder);
  if (onWritten_) onWritten_(path);
  if (sheets > 1) {
    std::string note = path + " has more rows than one sheet holds (" + WithThousands(spreadsheet::kMaxRows) +
                       "): they continue on Sheet2";
    // With three sheets the note reads "… continue on Sheet2 to Sheet3."
    if (sheets > 2) note += " to Sheet" + std::to_string(sheets);
    notes_.push_back(note + ".");
  }
}

}  // namespace zavotrel::conversion
