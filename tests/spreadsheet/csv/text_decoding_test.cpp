#include "spreadsheet/csv/text_decoding.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::spreadsheet {
namespace {

// UTF-16 bytes of `text`, with or without a byte-order mark.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian, bool withMark) {
  std::string bytes;
  auto put = [&](char16_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  };
  if (withMark) put(0xFEFF);
  for (char16_t unit : text) put(unit);
  return bytes;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string expected;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }


class DecodeTextToUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextToUtf8Test, DecodesToUtf8) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(DecodeTextToUtf8(c.bytes, "in.csv"), c.expected);
  std::string inPlace = c.bytes;
  DecodeTextToUtf8InPlace(inPlace, "in.csv");
  EXPECT_EQ(inPlace, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeTextToUtf8Test,
    ::testing::Values(
        DecodeCase{"Utf8Unchanged", "a,b\r\nZo\xC3\xAB,\xE2\x82\xAC\xF0\x9F\x98\x80\n", "a,b\r\nZo\xC3\xAB,\xE2\x82\xAC\xF0\x9F\x98\x80\n"},
        DecodeCase{"Utf8MarkDropped", "\xEF\xBB\xBFname\n", "name\n"},
        // Only the line that is not UTF-8 is read as Windows-1252, whatever its line end.
        DecodeCase{"Windows1252LineAmongUtf8", "Zo\xC3\xAB\nCaf\xE9 \x80\r\nna\xC3\xAFve\r\xE9t\xE9\rend",
                   "Zo\xC3\xAB\nCaf\xC3\xA9 \xE2\x82\xAC\r\nna\xC3\xAFve\r\xC3\xA9t\xC3\xA9\rend"},
        // Valid UTF-8 in the same line does not save it: the line is read as one.
        DecodeCase{"MixedLineIsWindows1252", "\xC3\xAB \xE9", "\xC3\x83\xC2\xAB \xC3\xA9"},
        DecodeCase{"UnassignedBytesBecomeC1", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        DecodeCase{"Windows1252Punctuation", "\x82\x84\x93\x94\x96\x97\x99\x9F",
                   "\xE2\x80\x9A\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94\xE2\x84\xA2\xC5\xB8"},
        DecodeCase{"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        DecodeCase{"SurrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        DecodeCase{"TruncatedAtEndIsNotUtf8", "ok\nab\xE2\x82", "ok\nab\xC3\xA2\xE2\x80\x9A"},
        DecodeCase{"Utf16LittleEndianWithMark", Utf16Bytes(u"a,\u00E9\n\u540D\U0001F600", false, true),
                   "a,\xC3\xA9\n\xE5\x90\x8D\xF0\x9F\x98\x80"},
        DecodeCase{"Utf16BigEndianWithMark", Utf16Bytes(u"a,\u00E9\n\u540D\U0001F600", true, true),
                   "a,\xC3\xA9\n\xE5\x90\x8D\xF0\x9F\x98\x80"},
        // Without a mark: zero bytes on one side only. U+4E00 puts a zero on the other side
        // now and then, which must not tip the balance.
        DecodeCase{"Utf16LittleEndianWithoutMark", Utf16Bytes(u"\u4E00,\u4E8C\r\nab,cd\r\n", false, false),
                   "\xE4\xB8\x80,\xE4\xBA\x8C\r\nab,cd\r\n"},
        DecodeCase{"Utf16BigEndianWithoutMark", Utf16Bytes(u"id;name\n1;x\n", true, false), "id;name\n1;x\n"},
        // Broken UTF-16 keeps its place as U+FFFD: a lone surrogate and an odd last byte.
        DecodeCase{"BrokenUtf16", Utf16Bytes(u"a\xD800" u"b", false, true) + "c", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
        DecodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeTextToUtf8, NulBytesOutsideUtf16AreNotText) {
  const std::string samples[] = {
      std::string("id,name\n1,alpha\n2,beta\n3,\0\n4,delta\n5,gamma\n", 43),
      std::string("\xEF\xBB\xBF" "a\0", 5),
      std::string("PK\3\4\0\0\0\0\x14\0\0\0", 12),  // zeros on both sides: binary data
  };
  for (const std::string& bytes : samples) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    try {
      DecodeTextToUtf8(bytes, "/data/input.csv");
      ADD_FAILURE() << "no error";
    } catch (const SpreadsheetError& error) {
      EXPECT_NE(std::string(error.what()).find("/data/input.csv"), std::string::npos) << error.what();
    }
    std::string inPlace = bytes;
    EXPECT_THROW(DecodeTextToUtf8InPlace(inPlace, "input.csv"), SpreadsheetError);
  }
}

// Text that mixes everything that can straddle a piece boundary: multi-byte characters,
// Windows-1252 lines, CR LF pairs, surrogate pairs.
std::string MixedText(std::size_t atLeast) {
  std::string text;
  for (int line = 0; text.size() < atLeast; ++line) {
    text += line % 3 == 0 ? "Caf\xE9;\x80 " : "Zo\xC3\xAB;\xF0\x9F\x98\x80 ";
    text += std::to_string(line);
    text += line % 2 ? "\r\n" : "\r";
  }
  return text;
}

std::u16string MixedUtf16(std::size_t atLeast) {
  std::u16string text;
  for (int line = 0; text.size() < atLeast; ++line) text += line % 2 ? u"\u4E00;\U0001F600\r\n" : u"ab;\u00E9\n";
  return text;
}

TEST(StreamingTextDecoder, MatchesWholeDecodingWhateverThePieces) {
  // Longer than the sample the encoding is decided on, so most pieces arrive after the decision.
  const std::string inputs[] = {
      MixedText(3 * kEncodingSampleBytes),
      "\xEF\xBB\xBF" + MixedText(kEncodingSampleBytes + 100),
      Utf16Bytes(MixedUtf16(kEncodingSampleBytes), false, true),
      Utf16Bytes(MixedUtf16(kEncodingSampleBytes), true, false),
      "short, no line end \xE9",
  };
  for (const std::string& input : inputs) {
    const std::string whole = DecodeTextToUtf8(input, "in.csv");
    for (std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{4099}, input.size()}) {
      SCOPED_TRACE("piece size " + std::to_string(pieceSize) + ", input size " + std::to_string(input.size()));
      StreamingTextDecoder decoder("in.csv");
      std::string out;
      for (std::size_t at = 0; at < input.size(); at += pieceSize)
        decoder.Decode(std::string_view(input).substr(at, pieceSize), out);
      decoder.Finish(out);
      EXPECT_TRUE(out == whole);  // not EXPECT_EQ: the texts are too long to print
    }
  }
}

TEST(StreamingTextDecoder, NulAfterTheDecisionIsNotText) {
  StreamingTextDecoder decoder("late.csv");
  std::string out;
  decoder.Decode(MixedText(kEncodingSampleBytes), out);
  EXPECT_TRUE(decoder.Decided());
  EXPECT_EQ(decoder.Encoding(), TextEncoding::Utf8OrWindows1252);
  EXPECT_THROW(decoder.Decode(std::string("x\0y\n", 4), out), SpreadsheetError);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
