#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zavotrel::spreadsheet {

// Escaping of cell texts and attribute values for spreadsheet XML, so that every text comes back
// exactly as it went in:
// - & < > (and " in attributes) become entities; a CR becomes &#13; because XML readers turn a
//   literal CR into LF; in attributes tab and LF become &#9; and &#10; for the same reason.
// - Characters XML 1.0 cannot carry (controls other than tab, LF and CR; U+FFFE, U+FFFF) are
//   written the spreadsheet way, as _xHHHH_, and a text that literally holds _xHHHH_ gets its
//   underscore written as _x005F_ so that readers do not decode it.
// - Bytes that are not valid UTF-8 become U+FFFD, since the XML would not be readable otherwise.

// The most bytes the escaped form of `size` input bytes can take.
constexpr std::size_t MaxEscapedSize(std::size_t size) { return 7 * size; }

// Writes `text` as element content to `out`, which must have room for MaxEscapedSize(text.size())
// bytes; returns the end of what was written. `preserveSpace` is set when the text needs
// xml:space="preserve" (blanks at either end, tabs or line breaks).
char* EscapeText(std::string_view text, char* out, bool& preserveSpace);

// Writes `text` as an attribute value (between double quotes) to `out`, with the same room.
char* EscapeAttribute(std::string_view text, char* out);
std::string EscapeAttribute(std::string_view text);

}  // namespace zavotrel::spreadsheet
