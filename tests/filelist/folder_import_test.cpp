/*
 * Exercises the folder import command and two helpers around it: expanding dropped paths and
 * choosing an output folder. The tests use an in-memory settings store, an in-memory file list and
 * a scripted host. Each import first asks the host for an extension, then calls the injected
 * picker for a folder, then scans and appends; the fixture records every title and start folder
 * the picker was given. Answers are stored under Extension and LastFolder and offered back on the
 * next run, so tests that import twice depend on the order of their calls.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filelist/dropped_paths.hpp"
#include "filelist/folder_import.hpp"
#include "filelist/output_folder_choice.hpp"
#include "settings/memory_settings_store.hpp"
#include "support/scripted_host.hpp"
#include "support/test_support.hpp"

namespace zavotrel::filelist {
namespace {

namespace fs = std::filesystem;
using zavotrel::testing::ScriptedHost;
using zavotrel::testing::TempDir;
using zavotrel::testing::WriteFile;

// Builds Data with one.csv, notes.txt and Sub/two.CSV, so a csv answer matches two files in
// different letter case and a star answer matches all three.
class FolderImport : public ::testing::Test {
 protected:
  FolderImport() {
    fs::create_directories(dir.File("Data/Sub"));
    WriteFile(dir.File("Data/one.csv"), "x");
    WriteFile(dir.File("Data/notes.txt"), "x");
    WriteFile(dir.File("Data/Sub/two.CSV"), "x");
  }
  // Runs the import with the picker answering chosen; records what the picker was offered.
  void Import(const std::string& chosen) {
    // The picker captures by reference, so the two vectors keep growing across repeated Import
    // calls: index 1 holds the second run's values.
    ImportFolder(store, list, host, [&](const std::string& title, const std::string& initial) {
      pickerTitles.push_back(title);
      pickerStarts.push_back(initial);
      return chosen;
    });
  }

  TempDir dir;
  settings::MemorySettingsStore store;
  MemoryFileList list;
  ScriptedHost host;
  std::vector<std::string> pickerTitles, pickerStarts;
};

TEST_F(FolderImport, AppendsMatchingFilesAndRemembersTheAnswers) {
  std::vector<host::MousePointer> pointerWhileScanning;
  // onYield runs at each host yield during the scan, so sampling the pointer there shows it stays
  // an hourglass throughout; afterwards it must be back to an arrow.
  host.onYield = [&] { pointerWhileScanning.push_back(host.pointer); };
  // The scripted host hands out input answers in order, one per import here.
  host.inputAnswers = {"csv"};
  Import(dir.File("Data"));
  // Root files come before sub-folder files, and the upper-case extension still matches the
  // lower-case answer.
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{dir.File("Data/one.csv"), dir.File("Data/Sub/two.CSV")}));
  // Asked under the program's title, offering csv: nothing is stored yet.
  EXPECT_EQ(host.Arguments("Input"), (std::vector<std::string>{std::string(kExtensionPrompt) + "|Zavotrel|csv"}));
  // The first picker starts from an empty folder because LastFolder has not been written yet.
  EXPECT_EQ(pickerTitles, (std::vector<std::string>{"Please select folder:"}));
  EXPECT_EQ(pickerStarts, (std::vector<std::string>{""}));
  EXPECT_EQ(store.Read("Extension", ""), "csv");
  EXPECT_EQ(store.Read("LastFolder", ""), dir.File("Data"));
  ASSERT_FALSE(pointerWhileScanning.empty());
  EXPECT_TRUE(std::all_of(pointerWhileScanning.begin(), pointerWhileScanning.end(),
                          [](host::MousePointer p) { return p == host::MousePointer::Hourglass; }));
  EXPECT_EQ(host.pointer, host::MousePointer::Arrow);

  // The next import offers the last answers; the same folder again lists its files again.
  host.inputAnswers = {"*"};
  Import(dir.File("Data"));
  EXPECT_EQ(host.Arguments("Input").at(1), std::string(kExtensionPrompt) + "|Zavotrel|csv");
  EXPECT_EQ(pickerStarts[1], dir.File("Data"));
  EXPECT_EQ(store.Read("Extension", ""), "*");
  // The list is not deduplicated: the two csv files from the first run plus all three files from
  // this run make 5.
  EXPECT_EQ(list.Count(), 5);
  EXPECT_TRUE(host.Arguments("ErrorReport").empty());
}

TEST_F(FolderImport, CancellingStoresOnlyWhatWasAnswered) {
  host.inputAnswers = {std::nullopt};  // input box cancelled
  Import(dir.File("Data"));
  // A cancelled input box ends the import before the picker is asked, and no Extension is written.
  EXPECT_TRUE(pickerTitles.empty());
  EXPECT_FALSE(store.Contains("Extension"));

  host.inputAnswers = {""};  // nothing typed
  Import(dir.File("Data"));
  // An empty answer stores no Extension either.
  EXPECT_FALSE(store.Contains("Extension"));

  host.inputAnswers = {"txt"};
  Import("");  // picker cancelled
  // The extension is stored before the picker is asked, so it survives a cancelled picker while
  // LastFolder does not.
  EXPECT_EQ(store.Read("Extension", ""), "txt");
  EXPECT_FALSE(store.Contains("LastFolder"));
  // None of the three runs scanned anything.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(host.CallsStartingWith({"Pointer "}).empty());  // never busy
}

TEST_F(FolderImport, AFailingStepIsReportedAndTheImportGoesOn) {
  // Every write in this store throws, and reads fall back to the default, so the import can only
  // work from the answers it is given.
  struct FailingStore : settings::SettingsStore {
    std::string Read(const std::string&, const std::string& defaultText) const override { return defaultText; }
    void Write(const std::string&, const std::string&) override { throw std::runtime_error("Disk full"); }
  } failing;
  host.inputAnswers = {"csv"};
  ImportFolder(failing, list, host, [&](const std::string&, const std::string&) { return dir.File("Data"); });
  EXPECT_EQ(list.Count(), 2);
  // There are two reports, one for each failed write, and the scan still appends both csv files.
  ASSERT_EQ(host.Arguments("ErrorReport").size(), 2u);
  // The report carries the thrown message followed by the command's own location.
  EXPECT_NE(host.Arguments("ErrorReport")[0].find("Disk full\r\nin Zavotrel2021/08/31.Form1.PushButton4_Click at line 102"),
            std::string::npos);
  // The pointer is restored to an arrow even after failures.
  EXPECT_EQ(host.pointer, host::MousePointer::Arrow);
}

TEST_F(FolderImport, DroppedFoldersAreScannedEachOnceAndOtherPathsKeptAsDelivered) {
  fs::create_directories(dir.File("Other"));
  WriteFile(dir.File("Other/~$lock.docx"), "x");
  WriteFile(dir.File("Other/report.docx"), "x");
  WriteFile(dir.File("letter.doc"), "x");
  // Folders expand in place to their files. A plain file is kept. A path that no longer exists is
  // dropped, and the ~$ lock file inside Other is left out.
  const std::vector<std::string> paths = DroppedPathsToAppend(
      {dir.File("Data"), dir.File("letter.doc"), dir.File("vanished.csv"), dir.File("Other")}, host);
  ASSERT_EQ(paths.size(), 5u);
  // Taking the last of the first three entries checks that Data's expansion ends with its
  // sub-folder's file.
  EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 3).back(), dir.File("Data/Sub/two.CSV"));
  EXPECT_EQ(paths[3], dir.File("letter.doc"));
  EXPECT_EQ(paths[4], dir.File("Other/report.docx"));
}

TEST(OutputFolderChoice, AddsOneSlashAndRemembersThePickersAnswer) {
  // A slash is appended only when missing, so the root stays a single slash.
  EXPECT_EQ(OutputFolderText("/"), "/");
  EXPECT_EQ(OutputFolderText("/data"), "/data/");
  EXPECT_EQ(OutputFolderText("/data/"), "/data/");

  settings::MemorySettingsStore store;
  ScriptedHost host;
  std::string offered = "unset";
  // picker makes a picker that returns a fixed answer and records the start folder it was offered.
  auto picker = [&](std::string answer) {
    return [&offered, answer](const std::string&, const std::string& initial) {
      offered = initial;
      return answer;
    };
  };
  // An empty answer counts as a cancel: no folder is returned and nothing is written.
  EXPECT_EQ(ChooseOutputFolder(store, host, picker("")), std::nullopt);
  EXPECT_EQ(store.WriteCount(), 0);
  EXPECT_EQ(offered, "");
  EXPECT_EQ(ChooseOutputFolder(store, host, picker("/srv/out")), "/srv/out/");
  // The stored folder is the picker's answer without the added slash.
  EXPECT_EQ(store.Read("LastFolderDot", ""), "/srv/out");
  EXPECT_EQ(ChooseOutputFolder(store, host, picker("/")), "/");
  // The third call was offered /srv/out, the answer remembered from the second.
  EXPECT_EQ(offered, "/srv/out");
}

}  // namespace
}  // namespace zavotrel::filelist
