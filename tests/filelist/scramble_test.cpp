/*
 * Checks the byte scrambling used for the sample snapshot, its inverse, and the Latin-1
 * conversions around it. Scrambling adds each byte to the matching key byte, cycling through the
 * key, and subtracts 255 from sums above 255, so each byte from 1 to 255 lands in that range.
 * Unscrambling subtracts instead and raises results below 1 by 255.
 */
#include <string>

#include <gtest/gtest.h>

#include "filelist/latin1_text.hpp"
#include "filelist/scramble.hpp"
#include "settings/memory_settings_store.hpp"
#include "spreadsheet/text/utf8.hpp"

namespace zavotrel::filelist {
namespace {

// Builds a text from numeric byte codes.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST(ScrambleText, KnownCases) {
  // The key "brindlex" has the codes 98 114 105 110 100 108 101 120.
  const struct {
    const char* what;
    std::string plain;
    std::string scrambled;
  } cases[] = {
      {"empty text", "", ""},
      {"plain sum", "a", Bytes({97 + 98})},
      {"sum exactly 255", Bytes({157}), Bytes({255})},
      {"sum exactly 256 wraps by 255", Bytes({158}), Bytes({1})},
      {"largest sum", Bytes({255}), Bytes({255 + 98 - 255})},
      {"key wraps at the ninth character", std::string(10, '\x01'),
       Bytes({99, 115, 106, 111, 101, 109, 102, 121, 99, 115})},
  };
  // Worked cases: 97+98 gives 195; 158+98=256 wraps to 1; 255+98=353 wraps to 98; ten bytes of 1
  // give each key code plus one, with the ninth restarting at 99.
  for (const auto& c : cases) {
    EXPECT_EQ(ScrambleText(c.plain, kScrambleKey), c.scrambled) << c.what;
    EXPECT_EQ(UnscrambleText(c.scrambled, kScrambleKey), c.plain) << c.what;
  }
}

TEST(UnscrambleText, DifferenceOfZeroGives255) {
  // 98 minus the first key code 98 is 0, which maps to 255; 1-98+255 gives 158.
  EXPECT_EQ(UnscrambleText("b", kScrambleKey), Bytes({255}));
  EXPECT_EQ(UnscrambleText(Bytes({1, 1}), kScrambleKey), Bytes({1 - 98 + 255, 1 - 114 + 255}));
}

TEST(ScrambleText, RoundTripsEveryByteFrom1To255AndStaysInThatRange) {
  std::string all;
  for (int c = 1; c <= 255; ++c) all += static_cast<char>(c);
  all += all;  // every byte against every key position
  const std::string scrambled = ScrambleText(all, kScrambleKey);
  ASSERT_EQ(scrambled.size(), all.size());
  // No zero byte appears, since every sum wraps into 1 to 255.
  EXPECT_EQ(scrambled.find('\0'), std::string::npos);
  EXPECT_EQ(UnscrambleText(scrambled, kScrambleKey), all);
}

TEST(ScrambleText, PathsInAnyScriptSurviveATextStore) {
  const std::string path = "/tmp/Данные/日本.csv|/home/zoë/a.csv";
  const std::string scrambled = ScrambleText(path, kScrambleKey);
  settings::MemorySettingsStore store;
  // Widening to UTF-8 makes the scrambled bytes storable, and narrowing back recovers them
  // exactly.
  store.Write("Snapshot", Latin1ToUtf8(scrambled));
  EXPECT_TRUE(spreadsheet::IsValidUtf8(store.Read("Snapshot", "")));
  EXPECT_EQ(UnscrambleText(Utf8ToLatin1(store.Read("Snapshot", "")), kScrambleKey), path);
}

TEST(ScrambleText, YieldsOncePerByte) {
  int yields = 0;
  ScrambleText("Данные", kScrambleKey, [&] { ++yields; });
  // Six Cyrillic letters take two UTF-8 bytes each, so the callback runs 12 times.
  EXPECT_EQ(yields, 12);
}

TEST(Utf8ToLatin1, NonLatin1AndMalformedInputBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToLatin1("a\xc3\xa9z"), "a\xe9z");
  // A character outside Latin-1 and a lone malformed byte each become one question mark.
  EXPECT_EQ(Utf8ToLatin1("日\xff"), "??");
  // The reverse turns a high byte into two UTF-8 bytes and leaves ASCII as it is.
  EXPECT_EQ(Latin1ToUtf8(Bytes({0xe9, 0x41})), "\xc3\xa9" "A");
}

}  // namespace
}  // namespace zavotrel::filelist
