/*
 * Keeps a scrambled record of the sample files and turns it back into list entries. Recording
 * joins the Samples paths with "|", scrambles the text with kScrambleKey and stores its bytes as
 * Latin-1 text in UTF-8. Loading undoes those steps in reverse order and checks every path before
 * appending it. Both sides must use the same separator and key, or values already stored can no
 * longer be read.
 */
#include "filelist/sample_files.hpp"

#include "filelist/file_checks.hpp"
#include "filelist/latin1_text.hpp"
#include "filelist/list_folder_files.hpp"
#include "filelist/name_characters.hpp"
#include "filelist/scramble.hpp"
#include "host/error_trap.hpp"
#include "host/path_helpers.hpp"
#include "settings/settings_keys.hpp"

namespace zavotrel::filelist {
namespace {

constexpr char kSampleSeparator = '|';

// The stored value may have been edited by hand: only an absolute, printable path of a regular
// file that can be read is worth listing (a device or a pipe would hang the conversion).
bool IsListableSamplePath(const std::string& path) {
  // The cheap text checks run first, and FileCanBeOpened opens only a regular file, so a device or
  // pipe named in the value is rejected without being read.
  return !path.empty() && path[0] == '/' && !PathHasControlCharacters(path) && PathExists(path) &&
         FileCanBeOpened(path);
}

}  // namespace

std::string SamplesFolder(const std::string& programFolder) {
  return host::CollapseBackslashes(programFolder + "/Samples");
}

std::string SampleListOf(const std::string& programFolder) {
  const std::string folder = SamplesFolder(programFolder);
  std::string list;
  for (const std::string& name : ListFolderFiles(folder, "*.*")) {
    // A name holding "|" would split into two paths when read back.
    if (name.find(kSampleSeparator) != std::string::npos || PathHasControlCharacters(name)) continue;
    if (!list.empty()) list += kSampleSeparator;
    list += host::CollapseBackslashes(folder + "/" + name);
  }
  return list;
}

void RecordSampleFiles(settings::SettingsStore& store, const std::string& programFolder,
                       const std::function<void()>& yield) {
  const std::string scrambled = ScrambleText(SampleListOf(programFolder), kScrambleKey, yield);
  store.Write(settings::kSampleSnapshotKey, Latin1ToUtf8(scrambled));
}

void RecordSampleFilesIfMissing(settings::SettingsStore& store, const std::string& programFolder,
                                const std::function<void()>& yield) {
  if (store.Read(settings::kSampleSnapshotKey, "").empty()) RecordSampleFiles(store, programFolder, yield);
  // When the first recording stored "" (no sample files), the recording runs once more.
  if (store.Read(settings::kSampleSnapshotKey, "").empty()) RecordSampleFiles(store, programFolder, yield);
}

std::vector<std::string> RecordedSamplePaths(const std::string& storedSnapshot, const std::function<void()>& yield) {
  std::vector<std::string> paths;
  if (storedSnapshot.empty()) return paths;
  const std::string plain = UnscrambleText(Utf8ToLatin1(storedSnapshot), kScrambleKey, yield);
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = plain.find(kSampleSeparator, start);
    // Each separator starts a new piece: "a|" gives "a" and an empty text, which
    // IsListableSamplePath rejects.
    paths.push_back(plain.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return paths;
}

void LoadSampleFiles(settings::SettingsStore& store, InputFileList& list, const std::string& programFolder,
                     host::Host& host, const OpenFolderFunction& openFolder) {
  host::Trap trap(host, kLoadSamplesLocation);
  trap.Run(100, [&] {
    // Never written reads as the truth value false, whose text "False" unscrambles to junk.
    const std::string stored = store.ReadWithTruthDefault(settings::kSampleSnapshotKey, false);
    for (const std::string& path : RecordedSamplePaths(stored, [&] { host.Yield(); })) {
      // ListContainsPath also sees paths appended earlier in this loop, so a path recorded twice
      // is appended once.
      if (IsListableSamplePath(path) && !ListContainsPath(list, path)) list.Append(path);
    }
    // The question is asked even when nothing was appended.
    if (host.AskYesNo(kOpenSamplesQuestion)) openFolder(SamplesFolder(programFolder) + "/");
  });
}

}  // namespace zavotrel::filelist
