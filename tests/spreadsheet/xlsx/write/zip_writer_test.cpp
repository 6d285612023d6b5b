#include "spreadsheet/xlsx/write/zip_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

using testing::TempDir;

struct Payload {
  std::string name;
  std::string bytes;
};

std::vector<Payload> SamplePayloads() {
  std::mt19937 random(7);
  std::string mixed;
  // Random bytes deflate to stored blocks, larger than their input; text deflates well. Together
  // they pass several times through the output buffer.
  for (int i = 0; i < 1'500'000; ++i) mixed.push_back(static_cast<char>(random()));
  for (int i = 0; mixed.size() < 3'000'000; ++i) mixed += "<row r=\"" + std::to_string(i) + "\"><c><v>1</v></c></row>";
  return {{"empty.txt", ""},
          {"small.xml", "<a>hello</a>"},
          {"folder/big.bin", mixed},
          {"na\xC3\xAFve/\xC3\xBCnicode.txt", "\xC3\xBC"}};
}

// Writes each payload in uneven pieces, as the XLSX writer hands over its buffers.
void WriteArchive(int fd, const std::vector<Payload>& payloads, ZipWriter::Options options) {
  ZipWriter zip(fd, options);
  for (const Payload& payload : payloads) {
    zip.BeginEntry(payload.name, payload.bytes.size());
    for (std::size_t at = 0, piece = 1; at < payload.bytes.size(); at += piece, piece = piece * 3 + 1)
      zip.Write(std::string_view(payload.bytes).substr(at, piece));
    zip.EndEntry();
  }
  zip.Finish();
}

std::vector<std::string> Expectations(const std::vector<Payload>& payloads) {
  std::vector<std::string> expected;
  for (const Payload& payload : payloads) {
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(payload.bytes.data()), static_cast<uInt>(payload.bytes.size()));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08lx", crc);
    expected.push_back(payload.name + "=" + std::to_string(payload.bytes.size()) + ":" + hex);
  }
  return expected;
}

// Every entry as libzip reads it, with its consistency checks between local and central headers on.
std::vector<Payload> ReadWithLibzip(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) throw std::runtime_error("libzip cannot open " + path + ": error " + std::to_string(error));
  std::vector<Payload> entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    Payload entry{stat.name, std::string(stat.size, '\0')};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    const zip_int64_t read = file ? zip_fread(file, entry.bytes.data(), entry.bytes.size()) : -1;
    if (file) zip_fclose(file);
    if (read != static_cast<zip_int64_t>(stat.size)) {
      zip_discard(archive);
      throw std::runtime_error("libzip cannot read " + entry.name);
    }
    entries.push_back(std::move(entry));
  }
  zip_discard(archive);
  return entries;
}

void ExpectSameEntries(const std::vector<Payload>& actual, const std::vector<Payload>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].name, expected[i].name);
    EXPECT_TRUE(actual[i].bytes == expected[i].bytes) << "bytes of " << expected[i].name << " differ";
  }
}

int OpenForWriting(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); }

// The big entry passes 1 MiB, so with more than one thread it is deflated in blocks on workers,
// its output joined from several independent streams.
TEST(ZipWriter, ArchivesReadBackExactlyWithAndWithoutForcedZip64AndBlockDeflating) {
  const auto payloads = SamplePayloads();
  struct Case {
    bool forceZip64;
    const char* endRecords;
    unsigned threads;
  };
  for (const Case& c : {Case{false, "plain", 1}, Case{true, "zip64-all", 1}, Case{false, "plain", 3},
                        Case{true, "zip64-all", 2}}) {
    SCOPED_TRACE(std::string(c.endRecords) + ", threads " + std::to_string(c.threads));
    TempDir dir;
    const std::string path = dir.File("a.zip");
    const int fd = OpenForWriting(path);
    ASSERT_GE(fd, 0);
    WriteArchive(fd, payloads, {.level = 1, .forceZip64 = c.forceZip64, .deflateThreads = c.threads});
    ::close(fd);

    std::vector<std::string> args{path, c.endRecords};
    for (auto& e : Expectations(payloads)) args.push_back(e);
    EXPECT_EQ(testing::RunPythonTool("check_zip.py", args), 0);
    ExpectSameEntries(ReadWithLibzip(path), payloads);
  }
}

// Bytes reserved in an entry and filled in after the rest was written: in a small entry, a
// single deflated stream and a block-deflated one, across the 65,535 bytes of a stored block
// and after the output buffer has gone to the file.
TEST(ZipWriter, ReservedBytesFilledInLaterReadBackInPlace) {
  std::mt19937 random(11);
  auto text = [&](std::size_t size) {
    std::string bytes;
    while (bytes.size() < size) bytes += "<c r=\"A" + std::to_string(random() % 100000) + "\"><v>7</v></c>";
    bytes.resize(size);
    return bytes;
  };
  struct Case {
    const char* what;
    std::size_t before, reserved, after;
    unsigned threads;
  };
  for (const Case& c : {Case{"small", 10, 40, 20, 1}, Case{"one stream", 200'000, 70'000, 3'000'000, 1},
                        Case{"blocks", 1'500'000, 140'000, 4'000'000, 2}, Case{"nothing before", 0, 5, 0, 2}}) {
    SCOPED_TRACE(c.what);
    const std::string before = text(c.before), filled = text(c.reserved), after = text(c.after);
    TempDir dir;
    const std::string path = dir.File("r.zip");
    const int fd = OpenForWriting(path);
    ASSERT_GE(fd, 0);
    {
      ZipWriter zip(fd, {.level = 1, .deflateThreads = c.threads});
      zip.AddEntry("first.xml", "<a/>");
      zip.BeginEntry("sheet.xml", c.before + c.reserved + c.after);
      zip.Write(before);
      zip.Reserve(c.reserved);
      for (std::size_t at = 0; at < after.size(); at += 100'000) zip.Write(std::string_view(after).substr(at, 100'000));
      zip.FillReserved(filled);
      zip.EndEntry();
      zip.AddEntry("last.xml", "<z/>");
      zip.Finish();
    }
    ::close(fd);
    const std::vector<Payload> expected{{"first.xml", "<a/>"}, {"sheet.xml", before + filled + after}, {"last.xml", "<z/>"}};
    ExpectSameEntries(ReadWithLibzip(path), expected);
    std::vector<std::string> args{path, "plain"};
    for (auto& e : Expectations(expected)) args.push_back(e);
    EXPECT_EQ(testing::RunPythonTool("check_zip.py", args), 0);
  }
}

// Whole small entries are deflated once and reused by later archives only while their bytes
// are the same: a changed entry under a remembered name must never come back in its old form.
TEST(ZipWriter, RepeatedSmallEntriesReadBackExactlyAcrossArchives) {
  TempDir dir;
  const std::vector<std::vector<Payload>> archives = {
      {{"a.xml", "<a>same</a>"}, {"b.xml", "<b>first</b>"}},
      {{"a.xml", "<a>same</a>"}, {"b.xml", "<b>second</b>"}},
      {{"b.xml", "<b>second</b>"}, {"a.xml", "<a>same</a>"}, {"c.xml", ""}},
  };
  for (std::size_t i = 0; i < archives.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string path = dir.File("r" + std::to_string(i) + ".zip");
    const int fd = OpenForWriting(path);
    ASSERT_GE(fd, 0);
    {
      ZipWriter zip(fd);
      for (const Payload& payload : archives[i]) zip.AddEntry(payload.name, payload.bytes);
      zip.Finish();
    }
    ::close(fd);
    ExpectSameEntries(ReadWithLibzip(path), archives[i]);
    std::vector<std::string> args{path, "plain"};
    for (auto& e : Expectations(archives[i])) args.push_back(e);
    EXPECT_EQ(testing::RunPythonTool("check_zip.py", args), 0);
  }
}

TEST(ZipWriter, MoreThan65535EntriesGetZip64EndRecords) {
  std::vector<Payload> payloads;
  for (int i = 0; i < 65536; ++i) payloads.push_back({"e" + std::to_string(i), i % 1000 == 0 ? "x" : ""});
  TempDir dir;
  const std::string path = dir.File("many.zip");
  const int fd = OpenForWriting(path);
  ASSERT_GE(fd, 0);
  WriteArchive(fd, payloads, {});
  ::close(fd);
  EXPECT_EQ(testing::RunPythonTool("check_zip.py", {path, "zip64-end"}), 0);
  ExpectSameEntries(ReadWithLibzip(path), payloads);
}

TEST(ZipWriter, EntriesBeyondFourGibibytesGetZip64Offsets) {
  // The archive starts after a 4 GiB hole, so its headers sit at offsets that need ZIP64
  // without writing gigabytes.
  TempDir dir;
  const std::string path = dir.File("far.zip");
  const int fd = OpenForWriting(path);
  ASSERT_GE(fd, 0);
  if (lseek(fd, (off_t{1} << 32) + 100, SEEK_SET) < 0 || ::write(fd, "", 0) < 0) {
    ::close(fd);
    GTEST_SKIP() << "no large sparse files here";
  }
  const std::vector<Payload> payloads{{"a.xml", "<a/>"}, {"b.xml", std::string(100000, 'b')}};
  try {
    WriteArchive(fd, payloads, {});
  } catch (const SpreadsheetError& e) {
    ::close(fd);
    GTEST_SKIP() << "no large sparse files here: " << e.what();
  }
  ::close(fd);
  std::vector<std::string> args{path, "zip64-end"};
  for (auto& e : Expectations(payloads)) args.push_back(e);
  EXPECT_EQ(testing::RunPythonTool("check_zip.py", args), 0);
  ExpectSameEntries(ReadWithLibzip(path), payloads);
}

TEST(ZipWriter, WriteFailureThrowsWithTheReason) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  try {
    ZipWriter zip(fd);
    zip.AddEntry("a.txt", std::string(3'000'000, 'a'));
    zip.Finish();
    ADD_FAILURE() << "writing to a full device succeeded";
  } catch (const SpreadsheetError& e) {
    EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
  }
  ::close(fd);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
