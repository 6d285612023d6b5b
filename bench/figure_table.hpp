#pragma once
#include <string>
#include <vector>

namespace zavotrel::bench {

enum class Verdict { Pass, Fail, Report, Pending, Error };

// One line of the result table: a figure of ours against what it is compared with (the
// reference measured in the same run, or a budget), their ratio and the target.
struct Figure {
  std::string benchmark;
  std::string figure;
  std::string ours;
  std::string against;
  double ratio = -1;  // negative: no ratio
  std::string target;
  Verdict verdict = Verdict::Report;
};

// ratio <= limit passes.
Figure AtMost(std::string benchmark, std::string figure, std::string ours, std::string against, double ratio,
              double limit);
// ratio >= limit passes.
Figure AtLeast(std::string benchmark, std::string figure, std::string ours, std::string against, double ratio,
               double limit);
// A figure shown for information.
Figure Reported(std::string benchmark, std::string figure, std::string ours, std::string against, double ratio);
// A check that holds or not, without a ratio.
Figure Check(std::string benchmark, std::string figure, bool holds, std::string ours, std::string against);
Figure Pending(std::string benchmark, std::string figure, std::string target);
Figure Failed(std::string benchmark, std::string figure, std::string message);

std::string Seconds(double seconds);
std::string Mebibytes(double bytes);

// Prints the figures as an aligned text table.
void PrintTable(const std::vector<Figure>& figures);

}  // namespace zavotrel::bench
