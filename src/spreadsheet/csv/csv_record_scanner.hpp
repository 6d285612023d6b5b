#pragma once
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace zavotrel::spreadsheet {

// How a field was written in the text.
struct CsvFieldShape {
  bool quoted = false;
  // A quoted field whose closing quote is followed by the separator, a line end or the end of
  // the text; "ab"c is quoted but not closed cleanly, and its text is "ab"c as written.
  bool closedCleanly = false;
  // A quoted field whose quote is never closed: it runs to the end of the text.
  bool unterminated = false;
};

// The one reading of delimited text that the separator sniffer, the reader and the joiner share,
// so that all three cut a text the same way. RFC 4180 quoting: a field that starts with a quote
// runs to the next lone quote and may hold separators, doubled quotes and line breaks; a quote
// inside an unquoted field is kept as text. A quoted field with more text after its closing quote
// ("x"y) is not RFC 4180: it is kept as written, quotes and all, up to the next separator or line
// end, as spreadsheets read such files; quotes in that trailing text open nothing. Records end at
// CR LF, LF or a lone CR. A line break inside quotes becomes one LF, the spreadsheet's own line
// break, whatever the text had there. A quote left open at the end runs to the end with nothing
// added.
//
// The sink is called for every field, empty ones included, in order:
//   bool BeginRecord(const char* start);   // false stops the scan
//   void Field(std::string_view text, const CsvFieldShape& shape);
//   bool EndRecord();                      // false stops the scan
// A field's text is valid only during the call.
template <class Sink>
class CsvRecordScanner {
 public:
  CsvRecordScanner(char separator, Sink& sink) : separator_(separator), sink_(sink) {
    stops_[static_cast<unsigned char>(separator)] = true;
    stops_['\n'] = true;
    stops_['\r'] = true;
  }

  // Scans the text and returns how much of it was taken. With `final` off the text is the start
  // of a longer one still arriving: the scan stops before the first record that the text may not
  // hold whole and returns where that record starts. The sink has then seen that record begin and
  // some of its fields, never its end; they come again, longer or more of them, when the scan
  // resumes there with more text. Whatever a field's shape or length seen so far, the whole field
  // is no shorter and has no fewer fields before it, so a limit passed already stays passed.
  std::size_t Scan(std::string_view text, bool final = true) {
    final_ = final;
    const char* const begin = text.data();
    const char* p = begin;
    const char* const end = p + text.size();
    while (p < end) {
      const char* const record = p;
      if (!sink_.BeginRecord(p)) return static_cast<std::size_t>(p - begin);
      for (;;) {
        p = *p == '"' ? TakeQuoted(p, end) : TakeUnquoted(p, end);
        if (p < end && *p == separator_) {
          ++p;
          if (p < end) continue;
          if (!final) return static_cast<std::size_t>(record - begin);
          sink_.Field(std::string_view(), CsvFieldShape{});  // a separator at the very end
        }
        break;
      }
      // A record is whole once its line end is here, and the LF that may follow a CR.
      if (!final && (p == end || (*p == '\r' && p + 1 == end))) return static_cast<std::size_t>(record - begin);
      if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
      if (!sink_.EndRecord()) return static_cast<std::size_t>(p - begin);
    }
    return static_cast<std::size_t>(p - begin);
  }

 private:
  bool IsStop(char c) const { return stops_[static_cast<unsigned char>(c)]; }

  const char* TakeUnquoted(const char* p, const char* end) {
    const char* start = p;
    while (p < end && !IsStop(*p)) ++p;
    sink_.Field(std::string_view(start, static_cast<std::size_t>(p - start)), CsvFieldShape{});
    return p;
  }

  // `p` is at the opening quote. The field is a slice of the text unless it holds doubled
  // quotes or a line break other than LF; then it is put together in `assembled_`.
  const char* TakeQuoted(const char* p, const char* end) {
    const char* const open = p;
    const char* part = ++p;
    bool joined = false;
    bool sawCr = false;
    auto join = [&](const char* from, const char* to) {
      if (!joined) assembled_.clear();
      joined = true;
      assembled_.append(from, to);
    };
    for (;;) {
      const auto* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
      const char* limit = quote ? quote : end;
      // Line breaks up to the quote: CR LF and a lone CR become LF.
      while (const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(limit - p)))) {
        sawCr = true;
        join(part, cr);
        assembled_.push_back('\n');
        p = cr + 1;
        if (p < limit && *p == '\n') ++p;
        part = p;
      }
      if (quote == nullptr) {
        if (joined) join(part, end);
        Emit(joined, part, end, CsvFieldShape{true, false, final_});
        return end;
      }
      if (quote + 1 < end && quote[1] == '"') {
        join(part, quote + 1);
        p = part = quote + 2;
        continue;
      }
      const char* after = quote + 1;
      if (after == end || IsStop(*after)) {
        if (joined) join(part, quote);
        Emit(joined, part, quote, CsvFieldShape{true, true, false});
        return after;
      }
      // Text after the closing quote: the field is as written up to the next stop, which cannot
      // be a CR, so only the quoted part's line breaks need redoing.
      p = after;
      while (p < end && !IsStop(*p)) ++p;
      const CsvFieldShape shape{true, false, false};
      if (!sawCr) {
        Emit(false, open, p, shape);
      } else {
        assembled_.clear();
        for (const char* c = open; c < p; ++c) {
          if (*c != '\r') {
            assembled_.push_back(*c);
          } else {
            assembled_.push_back('\n');
            if (c + 1 < p && c[1] == '\n') ++c;
          }
        }
        Emit(true, nullptr, nullptr, shape);
      }
      return p;
    }
  }

  void Emit(bool joined, const char* from, const char* to, const CsvFieldShape& shape) {
    sink_.Field(joined ? std::string_view(assembled_) : std::string_view(from, static_cast<std::size_t>(to - from)),
                shape);
  }

  char separator_;
  bool final_ = true;
  Sink& sink_;
  std::array<bool, 256> stops_{};
  std::string assembled_;  // a quoted field put together, reused
};

template <class Sink>
void ScanCsvRecords(std::string_view text, char separator, Sink& sink) {
  CsvRecordScanner<Sink>(separator, sink).Scan(text);
}

}  // namespace zavotrel::spreadsheet
