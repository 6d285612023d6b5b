/*
 * Times code-page detection on a generated Windows-1250 CSV of about 10 MB and checks that it
 * names Windows-1250. The file is built once before any timing, every round times only the
 * detection call, and the median round is compared with a 5 ms budget. The figure table gets a
 * budget figure and a correctness check, and the notes get the file's size and the round count.
 */
#include "encoding_benchmark.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "spreadsheet/csv/text_decoding.hpp"

namespace zavotrel::bench {
namespace {

constexpr std::size_t kFileBytes = 10'000'000;
constexpr int kRounds = 15;
constexpr double kBudgetMs = 5.0;

// Polish rows in Windows-1250, written as bytes so that the file needs no converter to make.
std::string Windows1250Csv() {
  const char* names[] = {"\xA3ukasz Wi\x9Cniewski", "Ma\xB3gorzata \xAF\xF3\xB3towska", "Pawe\xB3 Ko\x9Cmider",
                         "Zofia Kami\xF1ska", "Grzegorz Br\xEA" "czyszczykiewicz"};
  const char* cities[] = {"\xA3\xF3" "d\x9F", "Gda\xF1sk", "Krak\xF3w", "\x8Cwi\xEAtoch\xB3owice", "Wroc\xB3" "aw"};
  std::string csv = "id;imi\xEA i nazwisko;miasto;kwota\r\n";
  // Rows are appended until the text reaches kFileBytes, so the file ends a little past 10,000,000
  // bytes; names cycle each row and cities every five rows, giving 25 pairs.
  for (int row = 1; csv.size() < kFileBytes; ++row)
    csv += std::to_string(row) + ";" + names[row % 5] + ";" + cities[(row / 5) % 5] + ";" + std::to_string(row % 9973) +
           "," + std::to_string(row % 100) + " z\xB3\r\n";
  return csv;
}

}  // namespace

BenchResult CodePageDetectionFigures(BenchContext& context) {
  const std::string name = "code page detection";
  const std::string figure = "detecting a file's code page: ms per file";
  const std::string csv = Windows1250Csv();
  std::vector<double> ms;
  std::string detected;
  for (int round = 0; round < context.RoundsAtLeast(kRounds); ++round) {
    const auto start = std::chrono::steady_clock::now();
    // Only the last round's name is checked, after timing.
    detected = spreadsheet::DetectTextEncoding(csv, true).name;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  // With 15 rounds this is index 7, the middle value; an even count takes the upper of the two
  // middle values.
  const double median = ms[ms.size() / 2];
  char ours[32];
  std::snprintf(ours, sizeof ours, "%.2f ms", median);
  // The ratio is median over budget: a 3 ms median gives 0.6, within the limit of 1.0.
  return {{AtMost(name, figure, ours, "5 ms budget", median / kBudgetMs, 1.0),
           Check(name, "the code page found", detected == "Windows-1250", detected, "Windows-1250")},
          {name + ": a Windows-1250 CSV of " + Mebibytes(static_cast<double>(csv.size())) + ", median of " +
           std::to_string(ms.size()) + " detections"}};
}

}  // namespace zavotrel::bench
