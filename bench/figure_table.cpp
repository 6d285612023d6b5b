/*
 * Builds the rows of the result table and prints them. Each constructor fixes a figure's verdict
 * and target text from its arguments: AtMost and AtLeast compare a ratio with a limit, Check turns
 * a boolean into a pass or fail, and Reported, Pending and Failed carry no limit. PrintTable then
 * formats the ratios, sizes every column to its widest cell, header included, and prints the
 * header, a rule and the rows.
 */
#include "figure_table.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zavotrel::bench {
namespace {

std::string Format(const char* pattern, double value) {
  char text[64];
  // Output longer than 63 characters is cut short by snprintf.
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// A negative ratio marks "no ratio" and leaves the cell blank.
std::string Ratio(double ratio) { return ratio < 0 ? "" : Format("%.3f", ratio); }

const char* VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass:
      return "PASS";
    case Verdict::Fail:
      return "FAIL";
    case Verdict::Report:
      return "report";
    case Verdict::Pending:
      return "pending";
    case Verdict::Error:
      return "ERROR";
  }
  return "";
}

// Display width of UTF-8 text: code points, which is enough for the texts of this table.
std::size_t Width(const std::string& text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "Zoë" has width 3 for
  // its 4 bytes.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

Figure AtMost(std::string benchmark, std::string figure, std::string ours, std::string against, double ratio,
              double limit) {
  // A ratio equal to the limit passes: with limit 1.0 the target reads "<= 1.00" and a ratio of
  // 1.0 is PASS.
  return {std::move(benchmark), std::move(figure), std::move(ours), std::move(against), ratio,
          "<= " + Format("%.2f", limit), ratio <= limit ? Verdict::Pass : Verdict::Fail};
}

Figure AtLeast(std::string benchmark, std::string figure, std::string ours, std::string against, double ratio,
               double limit) {
  return {std::move(benchmark), std::move(figure), std::move(ours), std::move(against), ratio,
          ">= " + Format("%.2f", limit), ratio >= limit ? Verdict::Pass : Verdict::Fail};
}

Figure Reported(std::string benchmark, std::string figure, std::string ours, std::string against, double ratio) {
  return {std::move(benchmark), std::move(figure), std::move(ours), std::move(against), ratio, "", Verdict::Report};
}

Figure Check(std::string benchmark, std::string figure, bool holds, std::string ours, std::string against) {
  // The ratio of -1 prints as an empty cell and the target as "equal".
  return {std::move(benchmark), std::move(figure), std::move(ours), std::move(against), -1, "equal",
          holds ? Verdict::Pass : Verdict::Fail};
}

Figure Pending(std::string benchmark, std::string figure, std::string target) {
  return {std::move(benchmark), std::move(figure), "", "", -1, std::move(target), Verdict::Pending};
}

Figure Failed(std::string benchmark, std::string figure, std::string message) {
  // The message goes in the "ours" column, and the verdict prints as ERROR.
  return {std::move(benchmark), std::move(figure), std::move(message), "", -1, "", Verdict::Error};
}

// 2.5 prints as "2.500 s" and 12.34 as "12.3 s".
std::string Seconds(double seconds) { return Format(seconds < 10 ? "%.3f s" : "%.1f s", seconds); }

// 10,000,000 bytes give "9.5 MiB".
std::string Mebibytes(double bytes) { return Format("%.1f MiB", bytes / (1024.0 * 1024.0)); }

void PrintTable(const std::vector<Figure>& figures) {
  using Row = std::array<std::string, 7>;
  std::vector<Row> rows{{"benchmark", "figure", "ours", "against", "ratio", "target", "result"}};
  for (const Figure& f : figures)
    rows.push_back({f.benchmark, f.figure, f.ours, f.against, Ratio(f.ratio), f.target, VerdictText(f.verdict)});
  std::array<std::size_t, 7> widths{};
  for (const Row& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  auto print = [&](const Row& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += " | ";
      line += row[i];
      // The last column gets no padding, so lines end without trailing spaces.
      if (i + 1 < row.size()) line.append(widths[i] - Width(row[i]), ' ');
    }
    std::printf("%s\n", line.c_str());
  };
  print(rows.front());
  std::string rule;
  // "-+-" is as wide as the " | " separator, so the rule's crossings line up with the columns.
  for (std::size_t i = 0; i < widths.size(); ++i) rule += std::string(widths[i], '-') + (i + 1 < widths.size() ? "-+-" : "");
  std::printf("%s\n", rule.c_str());
  for (std::size_t i = 1; i < rows.size(); ++i) print(rows[i]);
  // Flushed so the table is written out before any later output.
  std::fflush(stdout);
}

}  // namespace zavotrel::bench
