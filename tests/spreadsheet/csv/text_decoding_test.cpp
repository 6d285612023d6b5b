/*
 * Tests decoding CSV bytes to UTF-8: detection by byte-order mark, by zero-byte pattern or by a
 * code-page guess, and decoding under a named override. It also checks the report of name,
 * certainty and count of replaced or stray bytes, and the refusal of binary data and unknown
 * names. Each case runs through DecodeTextToUtf8 and DecodeTextToUtf8InPlace, which must agree.
 * The streaming decoder is fed the same bytes in pieces of many sizes and must match whole
 * decoding. Helpers build UTF-16 and UTF-32 bytes in either byte order, and long mixed texts whose
 * characters and line ends straddle piece boundaries.
 */
#include "spreadsheet/csv/text_decoding.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <stdexcept>
#include <string>

#include "spreadsheet/model/spreadsheet_error.hpp"
#include "spreadsheet/text/utf8.hpp"
#include "support/test_support.hpp"

namespace zavotrel::spreadsheet {
namespace {

// UTF-16 bytes of `text`, with or without a byte-order mark.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian, bool withMark) {
  std::string bytes;
  auto put = [&](char16_t unit) {
    // Each 16-bit unit splits into its high and low byte; big-endian puts the high byte first and
    // little-endian the low, so U+FEFF gives FE FF or FF FE.
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  };
  // The mark goes through put like the text, so it always takes the text's byte order.
  if (withMark) put(0xFEFF);
  // Units are copied as they are: a surrogate pair from a u"" literal becomes two units and a lone
  // surrogate stays lone, which the BrokenUtf16 case relies on.
  for (char16_t unit : text) put(unit);
  return bytes;
}

// UTF-32 bytes of `text`, with or without a byte-order mark.
std::string Utf32Bytes(std::u32string_view text, bool bigEndian, bool withMark) {
  std::string bytes;
  auto put = [&](char32_t c) {
    // Byte i takes bits from 8·i for little-endian and from 8·(3−i) for big-endian, and the cast
    // keeps the low 8 bits, so byte order is the only difference.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(c >> (8 * (bigEndian ? 3 - i : i)));
  };
  if (withMark) put(0xFEFF);
  // Code points go in unchecked, and the BrokenUtf32 case appends raw bytes after them to build
  // invalid input.
  for (char32_t c : text) put(c);
  return bytes;
}

// One row of the parameterised decoding test. An empty encodingOverride means detection; a
// non-empty one names the encoding to read with.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string expected;
  const char* encoding;  // as reported
  // These defaults make a row certain, with no invalid bytes and no override, unless it says
  // otherwise.
  bool certain = true;
  uint64_t invalidBytes = 0;
  std::string encodingOverride = {};
};
// gtest's printer hook: parameters print as the case name instead of their bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTextToUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextToUtf8Test, DecodesToUtf8AndSaysHow) {
  const DecodeCase& c = GetParam();
  TextEncodingReport report;
  // The report is filled through the pointer with the name used, its certainty and the
  // invalid-byte count.
  EXPECT_EQ(DecodeTextToUtf8(c.bytes, "in.csv", c.encodingOverride, &report), c.expected);
  EXPECT_EQ(report.name, c.encoding);
  EXPECT_EQ(report.certain, c.certain);
  EXPECT_EQ(report.invalidBytes, c.invalidBytes);
  // The in-place form works on a copy of the same bytes and must give the same text, name and
  // invalid count.
  std::string inPlace = c.bytes;
  TextEncodingReport inPlaceReport;
  DecodeTextToUtf8InPlace(inPlace, "in.csv", c.encodingOverride, &inPlaceReport);
  EXPECT_EQ(inPlace, c.expected);
  EXPECT_EQ(inPlaceReport.name, c.encoding);
  EXPECT_EQ(inPlaceReport.invalidBytes, c.invalidBytes);
}

// The last argument makes each case's name the test name, so names must stay letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeTextToUtf8Test,
    ::testing::Values(
        DecodeCase{"Utf8Unchanged", "a,b\r\nZo\xC3\xAB,\xE2\x82\xAC\xF0\x9F\x98\x80\n", "a,b\r\nZo\xC3\xAB,\xE2\x82\xAC\xF0\x9F\x98\x80\n", "UTF-8"},
        DecodeCase{"Utf8MarkDropped", "\xEF\xBB\xBFname\n", "name\n", "UTF-8"},
        DecodeCase{"PureAscii", "id,name\n1,x\n", "id,name\n1,x\n", "UTF-8"},
        // A stray byte in UTF-8 is read alone as Windows-1252; its line stays UTF-8.
        DecodeCase{"StrayByteInAUtf8Line", "Jos\xC3\xA9,M\xFCnchen\n", "Jos\xC3\xA9,M\xC3\xBCnchen\n", "UTF-8", true, 1},
        DecodeCase{"StrayBytesAmongUtf8Lines", "Zo\xC3\xAB,K\xC3\xB6ln,\xC3\xA9t\xC3\xA9\nCaf\xE9 \x80\r\nna\xC3\xAFve\rend",
                   "Zo\xC3\xAB,K\xC3\xB6ln,\xC3\xA9t\xC3\xA9\nCaf\xC3\xA9 \xE2\x82\xAC\r\nna\xC3\xAFve\rend", "UTF-8", true, 2},
        // Byte by byte also for what only looks like UTF-8: overlong forms, surrogates, a cut end.
        DecodeCase{"OverlongIsStray", "\xC3\xA9\xC3\xA9 \xC0\xAF", "\xC3\xA9\xC3\xA9 \xC3\x80\xC2\xAF", "UTF-8", true, 2},
        DecodeCase{"SurrogateIsStray", "\xC3\xA9\xC3\xA9\xC3\xA9 \xED\xA0\x80", "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xAD\xC2\xA0\xE2\x82\xAC",
                   "UTF-8", true, 3},
        DecodeCase{"CutAtEndIsStray", "\xC3\xA9\xC3\xA9\nab\xE2\x82", "\xC3\xA9\xC3\xA9\nab\xC3\xA2\xE2\x80\x9A", "UTF-8", true, 2},
        DecodeCase{"UnassignedWindows1252BytesBecomeC1", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
                   "Windows-1252", true, 0, "cp1252"},
        DecodeCase{"Windows1252Punctuation", "\x82\x84\x93\x94\x96\x97\x99\x9F",
                   "\xE2\x80\x9A\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94\xE2\x84\xA2\xC5\xB8", "Windows-1252", true, 0,
                   "windows-1252"},
        // Bytes a code page leaves unassigned, or a cut character, become U+FFFD and are counted.
        DecodeCase{"UnassignedWindows1253ByteIsReplaced", "\xC1\xAA\xE2", "\xCE\x91\xEF\xBF\xBD\xCE\xB2", "Windows-1253", true, 1,
                   "windows-1253"},
        DecodeCase{"CutShiftJisCharacterIsReplaced", "a\x93\x8C\x93", "a\xE6\x9D\xB1\xEF\xBF\xBD", "Shift-JIS", true, 1, "Shift_JIS"},
        DecodeCase{"Utf16LittleEndianWithMark", Utf16Bytes(u"a,\u00E9\n\u540D\U0001F600", false, true),
                   "a,\xC3\xA9\n\xE5\x90\x8D\xF0\x9F\x98\x80", "UTF-16LE"},
        DecodeCase{"Utf16BigEndianWithMark", Utf16Bytes(u"a,\u00E9\n\u540D\U0001F600", true, true),
                   "a,\xC3\xA9\n\xE5\x90\x8D\xF0\x9F\x98\x80", "UTF-16BE"},
        // Without a mark: zero bytes on one side only. U+4E00 puts a zero on the other side
        // now and then, which must not tip the balance.
        DecodeCase{"Utf16LittleEndianWithoutMark", Utf16Bytes(u"\u4E00,\u4E8C\r\nab,cd\r\n", false, false),
                   "\xE4\xB8\x80,\xE4\xBA\x8C\r\nab,cd\r\n", "UTF-16LE"},
        DecodeCase{"Utf16BigEndianWithoutMark", Utf16Bytes(u"id;name\n1;x\n", true, false), "id;name\n1;x\n", "UTF-16BE"},
        // Broken UTF-16 keeps its place as U+FFFD: a lone surrogate and an odd last byte.
        DecodeCase{"BrokenUtf16", Utf16Bytes(u"a\xD800" u"b", false, true) + "c", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD", "UTF-16LE", true, 3},
        DecodeCase{"Utf16NamedFollowsItsMark", Utf16Bytes(u"x;\u00E9\n", true, true), "x;\xC3\xA9\n", "UTF-16BE", true, 0, "utf-16"},
        DecodeCase{"Utf32LittleEndianWithMark", Utf32Bytes(U"a,\u00E9\n\u540D\U0001F600", false, true),
                   "a,\xC3\xA9\n\xE5\x90\x8D\xF0\x9F\x98\x80", "UTF-32LE"},
        DecodeCase{"Utf32BigEndianWithMark", Utf32Bytes(U"a,\u00E9\n\u540D\U0001F600", true, true),
                   "a,\xC3\xA9\n\xE5\x90\x8D\xF0\x9F\x98\x80", "UTF-32BE"},
        DecodeCase{"Utf32LittleEndianWithoutMark", Utf32Bytes(U"id;\u540D\r\n1;\U0001F600\r\n", false, false),
                   "id;\xE5\x90\x8D\r\n1;\xF0\x9F\x98\x80\r\n", "UTF-32LE"},
        DecodeCase{"Utf32BigEndianWithoutMark", Utf32Bytes(U"id,name\n1,\u00E9\n", true, false), "id,name\n1,\xC3\xA9\n", "UTF-32BE"},
        DecodeCase{"BrokenUtf32", Utf32Bytes(U"a", false, true) + std::string("\0\xD8\0\0b\0\0\0c", 9),
                   "a\xEF\xBF\xBD" "b\xEF\xBF\xBD", "UTF-32LE", true, 5},
        DecodeCase{"Empty", "", "", "UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeTextToUtf8, NulBytesOutsideUtf16AreNotText) {
  // Zero bytes make input binary unless it is UTF-16 or UTF-32. These samples are one zero among
  // text rows, a zero right after a UTF-8 mark, and zeros on both sides of the bytes; each must
  // throw.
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
      // The message must hold the path given, so the caller's file name reaches the user.
      EXPECT_NE(std::string(error.what()).find("/data/input.csv"), std::string::npos) << error.what();
    }
    std::string inPlace = bytes;
    EXPECT_THROW(DecodeTextToUtf8InPlace(inPlace, "input.csv"), SpreadsheetError);
  }
}

// Decodes `bytes` handed over in pieces of `pieceSize`.
std::string DecodeInPieces(std::string_view bytes, std::size_t pieceSize, const std::string& encodingOverride = {},
                           TextEncodingReport* report = nullptr) {
  // Name and override are fixed at construction, so an unknown name fails there, as the refusal
  // test checks.
  StreamingTextDecoder decoder("in.csv", encodingOverride);
  std::string out;
  // substr clamps the last piece to what is left, so a piece size that does not divide the input
  // still hands over every byte once.
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) decoder.Decode(bytes.substr(at, pieceSize), out);
  // Finish comes after the last piece; the output is compared with whole decoding, so anything
  // held back, such as a cut character at the end, must come out here.
  decoder.Finish(out);
  // The report is copied after Finish, when the whole input has been counted.
  if (report) *report = decoder.Report();
  return out;
}


std::string Repeated(std::string_view text, std::size_t times) {
  std::string long_;
  for (std::size_t i = 0; i < times; ++i) long_ += text;
  return long_;
}

// One code page to detect: the UTF-8 text is encoded into it with iconv and must decode back to
// itself.
struct CodePageCase {
  const char* codePage;  // iconv's name, to make the bytes
  const char* reported;  // the name the decoder gives
  // Whether detection alone is expected to be sure; among these rows only the Windows-1252 one
  // expects certainty.
  bool certain;
  const char* text;  // UTF-8, a few lines of a CSV as it would come from that part of the world
};
void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.codePage; }

class CodePageTest : public ::testing::TestWithParam<CodePageCase> {
 protected:
  // Members are initialised in declaration order, so c is bound before bytes, whose initialiser
  // reads it.
  const CodePageCase& c = GetParam();
  const std::string bytes = testing::EncodeUtf8As(c.text, c.codePage);
};

TEST_P(CodePageTest, DetectedAndDecoded) {
  // The bytes must not be valid UTF-8, or detection would read them as UTF-8 and the row would not
  // test the code page.
  ASSERT_FALSE(IsValidUtf8(bytes));
  TextEncodingReport report;
  EXPECT_EQ(DecodeTextToUtf8(bytes, "in.csv", {}, &report), c.text);
  EXPECT_EQ(report.name, c.reported);
  EXPECT_EQ(report.certain, c.certain);
  // Every character of these samples exists in its code page, so none may be replaced.
  EXPECT_EQ(report.invalidBytes, 0u);
  std::string inPlace = bytes;
  DecodeTextToUtf8InPlace(inPlace, "in.csv");
  EXPECT_EQ(inPlace, c.text);
}

// By iconv's own name, in lower case, and by the name the decoder reports.
TEST_P(CodePageTest, NamedAndDecoded) {
  std::string lowerCase = c.codePage;
  // std::tolower needs an unsigned char value; the cast keeps bytes above 127 from passing as
  // negative.
  for (char& ch : lowerCase) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Both spellings must be known and must give the same reported name, and naming the encoding
  // makes the report certain.
  for (const std::string& name : {lowerCase, std::string(c.reported)}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(IsKnownEncoding(name));
    TextEncodingReport report;
    EXPECT_EQ(DecodeTextToUtf8(bytes, "in.csv", name, &report), c.text);
    EXPECT_EQ(report.name, c.reported);
    EXPECT_TRUE(report.certain);
  }
}

// Pieces of one byte, of 7 (cutting multi-byte characters all ways) and of 4096 bytes.
TEST_P(CodePageTest, DecodedInPiecesAsAWhole) {
  // More than twice the sample the encoding is decided on, so that most pieces arrive after the
  // decision.
  const std::size_t times = 2 * kEncodingSampleBytes / bytes.size() + 1;
  // The sample repeats one more time than twice the decision sample divided by its length. With a
  // 1000-byte decision sample and a 300-byte text that would be 2000 / 300 + 1 = 7 copies, 2100
  // bytes.
  const std::string long_ = Repeated(bytes, times);
  const std::string expected = Repeated(c.text, times);
  // An empty name means detection; the reported name is also tried as an override.
  for (const std::string& name : {std::string(), std::string(c.reported)}) {
    TextEncodingReport whole;
    // ASSERT ends the row if whole decoding itself fails, since each streamed report is compared
    // with this one.
    ASSERT_TRUE(DecodeTextToUtf8(long_, "in.csv", name, &whole) == expected);
    for (std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE("override \"" + name + "\", piece size " + std::to_string(pieceSize));
      TextEncodingReport streamed;
      EXPECT_TRUE(DecodeInPieces(long_, pieceSize, name, &streamed) == expected);  // too long to print
      EXPECT_EQ(streamed.name, whole.name);
      EXPECT_EQ(streamed.certain, whole.certain);
      EXPECT_EQ(streamed.invalidBytes, 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CodePageTest,
    ::testing::Values(
        CodePageCase{"WINDOWS-1250", "Windows-1250", false,
                     "id;imię i nazwisko;miasto;kwota\n1;Łukasz Wiśniewski;Łódź;1 234,50 zł\n"
                     "2;Małgorzata Żółtowska;Gdańsk;99,00 zł\n3;Paweł Kośmider;Kraków;12,30 zł\n"
                     "4;Zażółć gęślą jaźń;Świętochłowice;5,00 zł\n"},
        // Hungarian: ő and ű, which Windows-1252 lacks, and quotes at bytes ISO-8859-2 leaves to
        // control codes.
        CodePageCase{"WINDOWS-1250", "Windows-1250", false,
                     "név;város;megjegyzés\nKovács Árpád;Győr;„rendben”\nSzőke Ödön;Pécs;„sürgős”\n"
                     "Tóth Erzsébet;Debrecen;–\nFűzfa Gyöngyi;Székesfehérvár;„kész”\n"},
        CodePageCase{"ISO-8859-2", "ISO-8859-2", false,
                     "jméno;město;částka\nJiří Dvořák;Brno;120\nPetr Černý;České Budějovice;35\n"
                     "Žofie Růžičková;Plzeň;8\nŠárka Kříženecká;Ústí nad Labem;14\n"},
        CodePageCase{"WINDOWS-1251", "Windows-1251", false,
                     "имя;город;сумма\nИван Петров;Москва;100\nОльга Смирнова;Санкт-Петербург;250\n"
                     "Дмитрий Кузнецов;Новосибирск;75\nЁлка Щукина;Хабаровск;12\n"},
        CodePageCase{"KOI8-R", "KOI8-R", false,
                     "фамилия,имя,отчество,телефон\nСидоров,Алексей,Иванович,+7 495 123-45-67\n"
                     "Морозова,Екатерина,Павловна,+7 812 765-43-21\nВолков,Сергей,Николаевич,+7 383 222-33-44\n"},
        CodePageCase{"WINDOWS-1253", "Windows-1253", false,
                     "όνομα;πόλη;ποσό\nΓιώργος Παπαδόπουλος;Αθήνα;100 €\nΆννα Κωνσταντίνου;Θεσσαλονίκη;20 €\n"
                     "Νίκος Δημητρίου;Πάτρα;5 €\n"},
        CodePageCase{"ISO-8859-7", "ISO-8859-7", false,
                     "προϊόν,τιμή,ποσότητα\nΕλαιόλαδο,8.50,12\nΦέτα,6.20,30\nΜέλι θυμαρίσιο,9.90,7\n"
                     "Ούζο,11.00,4\n"},
        CodePageCase{"WINDOWS-1254", "Windows-1254", false,
                     "ad;şehir;tutar\nAyşe Yılmaz;İstanbul;100 €\nMehmet Öztürk;İzmir;20 €\n"
                     "Çağrı Güneş;Eskişehir;5 €\nŞükrü Doğan;Muğla;7 €\n"},
        CodePageCase{"WINDOWS-1257", "Windows-1257", false,
                     "vardas;miestas;pastaba\nJonas Žemaitis;Šiauliai;„gerai“\nRūta Kazlauskienė;Klaipėda;„puiku“\n"
                     "Dalia Grybauskaitė;Vilnius;–\nŪla Ąžuolaitė;Kaunas;„laukia“\n"},
        CodePageCase{"SHIFT_JIS", "Shift-JIS", false,
                     "名前,都市,金額\n山田太郎,東京,100\n佐藤花子,大阪,200\n鈴木一郎,名古屋,300\n"
                     "高橋美咲,札幌,450\n"},
        CodePageCase{"GB18030", "GB18030", false,
                     "姓名,城市,金额\n张伟,北京,100\n王芳,上海,200\n李娜,广州,300\n刘洋,深圳,450\n"},
        CodePageCase{"BIG5", "Big5", false,
                     "姓名,城市,金額\n陳大文,臺北,100\n林美玲,高雄,200\n黃志明,臺中,300\n張家豪,新竹,450\n"},
        CodePageCase{"EUC-KR", "EUC-KR", false,
                     "이름,도시,금액\n김민준,서울,100\n이서연,부산,200\n박지훈,인천,300\n최수아,대구,450\n"},
        CodePageCase{"WINDOWS-1252", "Windows-1252", true,
                     "Name;Straße;Stadt;Betrag\nJürgen Müller;Hauptstraße 5;München;12,50\n"
                     "Bärbel Schäfer;Königsallee 3;Düsseldorf;7,00\nUlf Größer;Am Ölberg 1;Köln;3,20\n"}),
    [](const auto& info) {
      // Test names may not hold '-', so dashes become underscores. The index is appended because
      // WINDOWS-1250 appears in two rows.
      std::string name = info.param.codePage;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name + "_" + std::to_string(info.index);
    });

// The detector takes Western European text of several languages for ISO-8859-3; it is read as
// Windows-1252 then, and the report says that was a guess.
TEST(DecodeTextToUtf8, GuessIsReportedUncertain) {
  const std::string text = "id,name,city\n1,José García,München\n2,François Müller,Zürich\n3,Søren Ærø,Århus\n";
  TextEncodingReport report;
  EXPECT_EQ(DecodeTextToUtf8(testing::EncodeUtf8As(text, "WINDOWS-1252"), "in.csv", {}, &report), text);
  EXPECT_EQ(report.name, "Windows-1252");
  EXPECT_FALSE(report.certain);
}

TEST(DecodeTextToUtf8, UnknownEncodingIsRefused) {
  // Each name must be refused both by IsKnownEncoding and by decoding, whose message must quote
  // the name and hold the path. A suffix such as //IGNORE does not pass as part of a name.
  for (const std::string name : {"no-such-encoding", "UTF-8//IGNORE", "windows-9999"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsKnownEncoding(name));
    try {
      DecodeTextToUtf8("a,b\n", "/data/in.csv", name);
      ADD_FAILURE() << "no error";
    } catch (const SpreadsheetError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("/data/in.csv"), std::string::npos) << message;
      EXPECT_NE(message.find("\"" + name + "\""), std::string::npos) << message;
    }
    // The streaming decoder refuses the name when it is built.
    EXPECT_THROW(StreamingTextDecoder("in.csv", name), SpreadsheetError);
  }
  // The empty name is not a known encoding, though an empty override means detection elsewhere.
  EXPECT_FALSE(IsKnownEncoding(""));
  // Aliases are accepted across case, dashes, underscores and short names.
  for (const std::string name : {"utf8", "UTF-16", "utf_32be", "latin2", "IBM866", "cp1250", "sjis"})
    EXPECT_TRUE(IsKnownEncoding(name)) << name;
}

// An override is read as named even where detection would decide otherwise, and a mark of
// another encoding is data then.
TEST(DecodeTextToUtf8, OverrideWinsOverDetection) {
  TextEncodingReport report;
  // These bytes are valid UTF-8, but because Windows-1250 is named, each byte is read as its own
  // character in that code page.
  EXPECT_EQ(DecodeTextToUtf8("Zo\xC3\xAB\n", "in.csv", "windows-1250", &report), "Zo\xC4\x82\xC2\xAB\n");
  EXPECT_EQ(report.name, "Windows-1250");
  // Under a single-byte override the UTF-8 mark is three characters of data.
  EXPECT_EQ(DecodeTextToUtf8("\xEF\xBB\xBFx\n", "in.csv", "windows-1252", &report), "\xC3\xAF\xC2\xBB\xC2\xBFx\n");
  // Under a UTF-8 override the mark is still dropped.
  EXPECT_EQ(DecodeTextToUtf8("\xEF\xBB\xBFx\n", "in.csv", "utf-8", &report), "x\n");
  // Zero bytes are text when UTF-16LE is named, but the same bytes under a single-byte code page
  // are binary and refused.
  EXPECT_EQ(DecodeTextToUtf8(std::string("a\0,\0", 4), "in.csv", "UTF-16LE", &report), "a,");
  EXPECT_THROW(DecodeTextToUtf8(std::string("a\0,\0", 4), "in.csv", "windows-1250"), SpreadsheetError);
}

// Text that mixes everything that can straddle a piece boundary: multi-byte characters,
// stray Windows-1252 bytes, CR LF pairs, surrogate pairs.
std::string MixedText(std::size_t atLeast) {
  std::string text;
  // The loop stops after the line that reaches atLeast, so the text holds at least that many
  // bytes.
  for (int line = 0; text.size() < atLeast; ++line) {
    // Every third line carries bytes that are not UTF-8, the others two- and four-byte UTF-8. Odd
    // lines end in CR LF and even lines in a lone CR.
    text += line % 3 == 0 ? "Caf\xE9;\x80 " : "Zo\xC3\xAB;\xF0\x9F\x98\x80 ";
    text += std::to_string(line);
    text += line % 2 ? "\r\n" : "\r";
  }
  return text;
}

std::u16string MixedUtf16(std::size_t atLeast) {
  std::u16string text;
  // atLeast counts UTF-16 units. Odd lines add a surrogate pair and CR LF, even lines a lone LF.
  for (int line = 0; text.size() < atLeast; ++line) text += line % 2 ? u"\u4E00;\U0001F600\r\n" : u"ab;\u00E9\n";
  return text;
}

std::u32string MixedUtf32(std::size_t atLeast) {
  std::u32string text;
  // The same lines as UTF-32, where atLeast counts code points.
  for (int line = 0; text.size() < atLeast; ++line) text += line % 2 ? U"\u4E00;\U0001F600\r\n" : U"ab;\u00E9\n";
  return text;
}

TEST(StreamingTextDecoder, MatchesWholeDecodingWhateverThePieces) {
  // Longer than the sample the encoding is decided on, so most pieces arrive after the decision.
  const std::string inputs[] = {
      MixedText(3 * kEncodingSampleBytes),
      "\xEF\xBB\xBF" + MixedText(kEncodingSampleBytes + 100),
      Utf16Bytes(MixedUtf16(kEncodingSampleBytes), false, true),
      Utf16Bytes(MixedUtf16(kEncodingSampleBytes), true, false),
      Utf32Bytes(MixedUtf32(kEncodingSampleBytes / 2), false, false),
      Utf32Bytes(MixedUtf32(kEncodingSampleBytes / 2), true, true),
      // Decided as ASCII, then a byte that is not UTF-8 past the sample: a stray byte.
      std::string(kEncodingSampleBytes + 10, 'a') + "\n\xC3\xA9,M\xFCnchen\n",
      "short, no line end \xE9",
  };
  for (const std::string& input : inputs) {
    TextEncodingReport whole;
    // Whole decoding is the reference; every piece size must give the same text, name and invalid
    // count.
    const std::string expected = DecodeTextToUtf8(input, "in.csv", {}, &whole);
    // input.size() as piece size hands everything over in one Decode call, still followed by
    // Finish.
    for (std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{4099}, input.size()}) {
      SCOPED_TRACE("piece size " + std::to_string(pieceSize) + ", input size " + std::to_string(input.size()));
      TextEncodingReport streamed;
      EXPECT_TRUE(DecodeInPieces(input, pieceSize, {}, &streamed) == expected);  // too long to print
      EXPECT_EQ(streamed.name, whole.name);
      EXPECT_EQ(streamed.invalidBytes, whole.invalidBytes);
    }
  }
}

TEST(StreamingTextDecoder, StrayByteAfterTheSampleIsReadAlone) {
  // The 10 extra ASCII bytes come after the decision sample, so the stray byte arrives only after
  // the decoder has settled on UTF-8.
  const std::string input = std::string(kEncodingSampleBytes + 10, 'a') + "\n\xC3\xA9,M\xFCnchen\n";
  TextEncodingReport report;
  const std::string out = DecodeInPieces(input, 4096, {}, &report);
  // Only the part after the ASCII run is compared, starting at offset kEncodingSampleBytes + 10
  // with the line feed. The valid character stays as it is and only the stray byte is read alone.
  EXPECT_EQ(out.substr(kEncodingSampleBytes + 10), "\n\xC3\xA9,M\xC3\xBCnchen\n");
  EXPECT_EQ(report.name, "UTF-8");
  EXPECT_EQ(report.invalidBytes, 1u);
}

TEST(StreamingTextDecoder, NulAfterTheDecisionIsNotText) {
  StreamingTextDecoder decoder("late.csv");
  std::string out;
  decoder.Decode(MixedText(kEncodingSampleBytes + 1), out);
  // More than a full sample in one piece has made the decoder decide, so the zero byte below meets
  // a decided decoder.
  EXPECT_TRUE(decoder.Decided());
  EXPECT_EQ(decoder.Report().name, "UTF-8");
  // A zero byte after the decision is still refused as binary.
  EXPECT_THROW(decoder.Decode(std::string("x\0y\n", 4), out), SpreadsheetError);
}

}  // namespace
}  // namespace zavotrel::spreadsheet
