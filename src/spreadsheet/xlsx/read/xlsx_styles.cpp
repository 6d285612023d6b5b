/*
 * Reads a workbook's styles part into CellStyleFormats. A parser collects the custom number format
 * codes under numFmts and the number format id of each xf under cellXfs, in document order, so an
 * xf's position is the style index that cells name. Of answers from a per-index cache. On a miss,
 * Resolve looks up the code, interns it as a format and marks the slot done, so each used style is
 * resolved once.
 */
#include "spreadsheet/xlsx/read/xlsx_styles.hpp"

#include <charconv>
#include <string_view>

#include "spreadsheet/format/number_format.hpp"
#include "spreadsheet/text/ascii_case.hpp"
#include "spreadsheet/xlsx/read/xlsx_read_limits.hpp"
#include "spreadsheet/xlsx/read/xml_part_parser.hpp"

namespace zavotrel::spreadsheet {
namespace {

// Excel stops at 255 characters; anything far beyond is not a format.
constexpr std::size_t kMaxFormatCodeBytes = 4096;

// A missing attribute, a non-numeric value, trailing bytes, a negative value or one out of int
// range all give 0. For example "164" gives 164, while "12a" and "-3" give 0.
int NumberFormatIdOf(const char** attributes) {
  const char* text = XmlPartParser::Attribute(attributes, "numFmtId");
  if (!text) return 0;
  const std::string_view value(text);
  int id = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), id);
  return error == std::errc() && end == value.data() + value.size() && id >= 0 ? id : 0;
}

class StylesParser : public XmlPartParser {
 public:
  explicit StylesParser(CellStyleFormats& out) : out_(out) {}

 protected:
  void OnStart(const char* name, const char** attributes) override {
    const std::string_view local = LocalName(name);
    // Only the direct children of numFmts and cellXfs count: dxfs and cellStyleXfs hold
    // elements of the same names that cells do not refer to.
    if (Depth() == 2) {
      // Entering any child of the root picks the section, so a later sibling such as dxfs resets
      // it to Other.
      section_ = local == "numFmts" ? Section::NumberFormats : local == "cellXfs" ? Section::CellStyles : Section::Other;
      return;
    }
    if (Depth() != 3) return;
    if (section_ == Section::NumberFormats && local == "numFmt") {
      const char* code = Attribute(attributes, "formatCode");
      if (!code) return;
      // The limits are checked before adding. AddCustomCode overwrites a repeated id, so the count
      // check sees distinct ids only.
      if (std::string_view(code).size() > kMaxFormatCodeBytes) Fail("has a number format code that is far too long");
      if (out_.CustomCodeCount() >= kMaxCustomNumberFormats)
        Fail("defines more than " + std::to_string(kMaxCustomNumberFormats) + " number formats");
      out_.AddCustomCode(NumberFormatIdOf(attributes), code);
    } else if (section_ == Section::CellStyles && local == "xf") {
      if (out_.StyleCount() >= kMaxCellStyles) Fail("defines more than " + std::to_string(kMaxCellStyles) + " cell styles");
      out_.AddStyle(NumberFormatIdOf(attributes));
    }
  }
  void OnEnd(const char*) override {
    // Closing a child of the root ends its section, so stray numFmt or xf elements after it are
    // ignored.
    if (Depth() == 2) section_ = Section::Other;
  }
  void OnText(const char*, int) override {}

 private:
  enum class Section { Other, NumberFormats, CellStyles };
  CellStyleFormats& out_;
  Section section_ = Section::Other;
};

}  // namespace

const CellStyleFormats::Resolved& CellStyleFormats::Resolve(uint32_t styleIndex) {
  // The shared general_ default covers any index past the cellXfs list, so a bad s attribute still
  // gets a format.
  if (styleIndex >= styleNumberFormats_.size()) return general_;
  // The caches are sized on first use to match the style count. They are resized again only if
  // that count has changed.
  if (resolved_.size() != styleNumberFormats_.size()) {
    resolved_.resize(styleNumberFormats_.size());
    resolvedYet_.resize(styleNumberFormats_.size());
  }
  const int id = styleNumberFormats_[styleIndex];
  std::string_view code;
  // A workbook may spell out even a fixed number's code; its own spelling wins.
  if (auto it = customCodes_.find(id); it != customCodes_.end()) {
    code = it->second;
  } else {
    code = BuiltinFormatCode(id);
  }
  Resolved& resolved = resolved_[styleIndex];
  // An empty code, or "General" in any letter case, leaves the slot at its default. The slot is
  // still marked resolved below, so later calls hit the cache.
  if (!code.empty() && !EqualsIgnoringAsciiCase(code, "General")) {
    resolved.format = InternFormat(code);
    resolved.showsDate = ShowsCalendarDate(resolved.format);
  }
  resolvedYet_[styleIndex] = true;
  return resolved;
}

void ReadCellStyleFormats(ZipPackageReader& package, const std::string& part, CellStyleFormats& out) {
  StylesParser parser(out);
  parser.Parse(package, part);
}

}  // namespace zavotrel::spreadsheet
