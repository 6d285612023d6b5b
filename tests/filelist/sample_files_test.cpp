/*
 * Tests recording and loading of the sample file list for a program folder's Samples folder.
 * Recording joins the file paths with a bar, scrambles them with the scramble key and stores them
 * as UTF-8 under Snapshot. Loading reverses this and appends each recorded path that is an
 * existing plain file given as an absolute path and not already in the list. It then asks whether
 * to open the samples folder and calls the opener on Yes. Tampered snapshots are written straight
 * into the store to show they add nothing.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filelist/sample_files.hpp"
#include "filelist/latin1_text.hpp"
#include "filelist/scramble.hpp"
#include "settings/memory_settings_store.hpp"
#include "spreadsheet/text/utf8.hpp"
#include "support/scripted_host.hpp"
#include "support/test_support.hpp"

namespace zavotrel::filelist {
namespace {

namespace fs = std::filesystem;
using zavotrel::testing::ScriptedHost;
using zavotrel::testing::TempDir;
using zavotrel::testing::WriteFile;

class SampleFiles : public ::testing::Test {
 protected:
  // The temporary folder serves as the program folder.
  std::string Program() const { return dir.Path().string(); }
  std::string Sample(const std::string& name) const { return Program() + "/Samples/" + name; }
  void AddSamples(std::initializer_list<const char*> names) {
    fs::create_directories(Program() + "/Samples");
    for (const char* name : names) WriteFile(Sample(name), "x");
  }
  // Stores a plain sample list the way the recording does.
  void StorePlainList(const std::string& plain) {
    // Each scrambled byte is widened as Latin-1 into UTF-8, so the store holds valid UTF-8.
    store.Write("Snapshot", Latin1ToUtf8(ScrambleText(plain, kScrambleKey)));
  }
  std::vector<std::string> Load() {
    // The opener only records the folder it is asked to open.
    LoadSampleFiles(store, list, Program(), host, [&](const std::string& folder) { opened.push_back(folder); });
    return list.Entries();
  }

  TempDir dir;
  settings::MemorySettingsStore store;
  MemoryFileList list;
  ScriptedHost host;
  std::vector<std::string> opened;
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(SampleFiles, RecordedOnceAndLoadedWithoutDuplicates) {
  AddSamples({"a.csv", "b.csv"});
  fs::create_directories(Program() + "/Samples/Sub");
  WriteFile(Program() + "/Samples/Sub/deep.csv", "x");  // only files directly inside count

  // Recording writes the Snapshot once.
  RecordSampleFilesIfMissing(store, Program());
  EXPECT_EQ(store.WriteCount(), 1);
  EXPECT_TRUE(spreadsheet::IsValidUtf8(store.Read("Snapshot", "")));
  const std::string plain = UnscrambleText(Utf8ToLatin1(store.Read("Snapshot", "")), kScrambleKey);
  // Directory order is not fixed, so either order is accepted.
  EXPECT_TRUE(plain == Sample("a.csv") + "|" + Sample("b.csv") || plain == Sample("b.csv") + "|" + Sample("a.csv"))
      << plain;

  EXPECT_EQ(Sorted(Load()), (std::vector<std::string>{Sample("a.csv"), Sample("b.csv")}));
  // Each load asks its question once.
  ASSERT_EQ(host.Arguments("Ask").size(), 1u);
  EXPECT_EQ(host.Arguments("Ask")[0], kOpenSamplesQuestion);
  EXPECT_TRUE(opened.empty());  // answered No

  // A second press adds nothing and asks again; Yes opens the samples folder.
  host.yesNoAnswers = {true};
  EXPECT_EQ(Load().size(), 2u);
  EXPECT_EQ(host.Arguments("Ask").size(), 2u);
  EXPECT_EQ(opened, (std::vector<std::string>{Program() + "/Samples/"}));

  // Recording again at the next start does nothing once something is stored.
  RecordSampleFilesIfMissing(store, Program());
  EXPECT_EQ(store.WriteCount(), 1);
}

TEST_F(SampleFiles, WithoutSamplesNothingIsRecordedTwiceOverAndNothingLoaded) {
  RecordSampleFilesIfMissing(store, Program());  // no Samples folder at all
  // Without a Samples folder, recording makes two writes and leaves an empty Snapshot behind.
  EXPECT_EQ(store.WriteCount(), 2);
  EXPECT_EQ(store.Read("Snapshot", "x"), "");
  EXPECT_TRUE(Load().empty());
  EXPECT_EQ(host.Arguments("Ask").size(), 1u);  // the question is still asked
}

TEST_F(SampleFiles, DuplicateTestIsExactTextWithLetterCase) {
  AddSamples({"a.csv", "b.csv"});
  // The snapshot names a.csv twice, and the list already holds it.
  StorePlainList(Sample("a.csv") + "|" + Sample("b.csv") + "|" + Sample("a.csv"));
  list.Append(Sample("a.csv"));  // added earlier through the file dialog
  std::string upper = Sample("b.csv");
  upper.replace(upper.size() - 5, 5, "B.csv");
  list.Append(upper);  // same name in other letters: not the same entry
  // a.csv is not appended again, and the repeat in the snapshot adds nothing. The upper-case B
  // entry does not block b.csv, which is appended after it.
  EXPECT_EQ(Load(), (std::vector<std::string>{Sample("a.csv"), upper, Sample("b.csv")}));
}

TEST_F(SampleFiles, DeletedSampleIsSkippedSilently) {
  AddSamples({"a.csv", "b.csv"});
  RecordSampleFiles(store, Program());
  fs::remove(Sample("a.csv"));
  // The deleted file is left out without a report.
  EXPECT_EQ(Load(), (std::vector<std::string>{Sample("b.csv")}));
  EXPECT_TRUE(host.Arguments("ErrorReport").empty());
}

TEST_F(SampleFiles, NamesThatCannotBeReadBackAreNotRecorded) {
  AddSamples({"a.csv", "pipe|name.csv", "ctl\x01.csv"});
  RecordSampleFiles(store, Program());
  // A name containing the bar, which separates paths, or the other byte is left out of the
  // recording, so only a.csv remains.
  EXPECT_EQ(RecordedSamplePaths(store.Read("Snapshot", "")), (std::vector<std::string>{Sample("a.csv")}));
}

TEST_F(SampleFiles, NeverRecordedReadsAsFalseAndAppendsNothing) {
  AddSamples({"a.csv"});
  EXPECT_TRUE(Load().empty());
  EXPECT_EQ(host.Arguments("Ask").size(), 1u);
  EXPECT_TRUE(host.Arguments("ErrorReport").empty());
}

TEST_F(SampleFiles, TamperedSnapshotAppendsNothingHarmful) {
  AddSamples({"a.csv"});
  fs::create_directories(Program() + "/Folder");
  // A named pipe and a folder sit beside a real sample, so only plain files can pass.
  mkfifo((Program() + "/pipe").c_str(), 0600);
  const std::string nul(1, '\0');
  const std::string plainLists[] = {
      "|||",
      "relative.csv|a.csv|" + fs::relative(Sample("a.csv")).string(),  // relative paths hang on the working folder
      "/dev/null|/dev/zero|" + Program() + "/pipe|" + Program() + "/Folder|" + Program(),
      Sample("a.csv") + nul + "junk",
      Sample("a.csv") + "\n|" + Sample("a.csv") + "\x01",
      "\xff\xfe|\xc3|\xed\xa0\x80",
  };
  for (const std::string& plain : plainLists) {
    StorePlainList(plain);
    // Each tampered list appends nothing, even though a.csv exists.
    EXPECT_TRUE(Load().empty()) << plain;
  }
  // Stored texts the recording never writes: malformed, beyond Latin-1, huge.
  for (const std::string& stored : {std::string("\xff\xfe\x80"), std::string("日本|語"), std::string(200000, '|'),
                                    std::string("\xc2\x80\xc2\x80")}) {
    store.Write("Snapshot", stored);
    EXPECT_TRUE(Load().empty());
  }
  EXPECT_TRUE(host.Arguments("ErrorReport").empty());
  // Every load still asks its question: six plain lists plus four stored texts give ten questions.
  EXPECT_EQ(host.Arguments("Ask").size(), std::size(plainLists) + 4);
}

TEST_F(SampleFiles, FailureIsReportedAndEndsTheCommand) {
  AddSamples({"a.csv"});
  RecordSampleFiles(store, Program());
  // Every yield throws, so the first one ends the load.
  host.onYield = [] { throw std::runtime_error("Interrupted"); };
  EXPECT_TRUE(Load().empty());
  ASSERT_EQ(host.Arguments("ErrorReport").size(), 1u);
  // The report names the sample command's own location.
  EXPECT_NE(host.Arguments("ErrorReport")[0].find("in Zavotrel2021/08/31.Form1.PushButton7_Click at line 100"), std::string::npos);
  // The command ends before it asks its question.
  EXPECT_TRUE(host.Arguments("Ask").empty());
}

}  // namespace
}  // namespace zavotrel::filelist
