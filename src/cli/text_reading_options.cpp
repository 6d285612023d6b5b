/*
 * Registers --encoding and --separator on a CLI11 app, each writing its parsed value straight into
 * a WorkbookOptions held by reference, which must therefore outlive the parse. Each option's check
 * runs before its function, so a bad name is refused before anything is stored. ParseSeparatorName
 * first matches the fixed names, then accepts a single ASCII character other than a quote, CR, LF
 * or NUL.
 */
#include "cli/text_reading_options.hpp"

#include <string>

#include "spreadsheet/csv/text_decoding.hpp"

namespace zavotrel::cli {

std::optional<char> ParseSeparatorName(std::string_view name) {
  static constexpr std::pair<std::string_view, char> kNames[] = {
      {"tab", '\t'}, {"\\t", '\t'}, {"comma", ','}, {"semicolon", ';'}, {"pipe", '|'}, {"space", ' '}};
  // Names match exactly and case-sensitively, before the one-character rule: "\\t" (a backslash
  // and a t) gives a tab, while "t" alone is the letter t.
  for (const auto& [word, separator] : kNames)
    if (name == word) return separator;
  if (name.size() != 1) return std::nullopt;
  const char c = name[0];
  // A quote or a line end cannot part fields, and a byte of a longer UTF-8 character is no character.
  if (c == '"' || c == '\r' || c == '\n' || c == '\0' || static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  return c;
}

void AddTextReadingOptions(CLI::App& app, host::WorkbookOptions& options) {
  app.add_option_function<std::string>(
         "--encoding", [&options](const std::string& name) { options.encoding = name; },
         "The code page every input is read in, any name iconv knows (UTF-8, windows-1250, KOI8-R, "
         "Shift_JIS, ...), over the one detected for each file; with --mode to-csv the one the files are "
         "written in (default UTF-8 without a byte-order mark; utf-8-bom with one)")
      ->check([](const std::string& name) {
        // The condition parses as (known || "utf-8-bom"); an empty string tells CLI11 the value
        // passed, so "utf-8-bom" is let through besides the names IsKnownEncoding accepts.
        return spreadsheet::IsKnownEncoding(name) || name == "utf-8-bom" ? std::string()
                                                  : "\"" + name + "\" is no encoding this system knows (see iconv -l)";
      })
      ->type_name("NAME");
  // The dereference in the function relies on the check below having refused every name
  // ParseSeparatorName returns nothing for.
  app.add_option_function<std::string>(
         "--separator", [&options](const std::string& name) { options.separator = *ParseSeparatorName(name); },
         "The field separator of every input, over the one sniffed for each file: , ; tab | or any one "
         "character; with --mode to-csv the one written (default ,)")
      ->check([](const std::string& name) {
        return ParseSeparatorName(name) ? std::string()
                                        : "\"" + name + "\" is no separator: give , ; tab | or one other character";
      })
      ->type_name("CHAR");
}

}  // namespace zavotrel::cli
