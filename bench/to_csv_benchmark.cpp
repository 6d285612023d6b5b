/*
 * Times zavotrel-cli converting a 100,000-row workbook to CSV against whichever of soffice and
 * ssconvert are found on the PATH, measured in turns. It then compares the cli's peak memory on a
 * 1,000,000-row workbook with its peak on the 100,000-row run. The cli first makes both workbooks
 * from the mixed CSVs, and a workbook already present is reused. Without the cli the figure is
 * pending; with no reference tool only the speed figure is pending, and memory is still measured.
 */
#include "to_csv_benchmark.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "child_process.hpp"

namespace zavotrel::bench {
namespace {

constexpr uint64_t kRows = 100000;
constexpr uint64_t kManyRows = 1000000;

// A program on the PATH, or empty.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The workbook of the mixed CSV of `rows`, written by our own command line.
std::string Workbook(BenchContext& context, uint64_t rows, std::string& error) {
  const std::string folder = context.WorkPath("to_csv_books_" + std::to_string(rows));
  const std::string csv = context.MixedCsv(rows);
  const std::string book = folder + "/" + std::filesystem::path(csv).stem().string() + ".xlsx";
  if (FileBytes(book) > 0) return book;
  ResetFolder(folder);
  const ChildRun run = RunChild({context.Options().cli, "--quiet", "-o", folder, csv});
  if (!run.Succeeded() || FileBytes(book) == 0) error = "zavotrel-cli did not write the workbook: " + run.output;
  return book;
}

std::vector<std::string> ToCsv(const BenchContext& context, const std::string& book, const std::string& folder) {
  return {context.Options().cli, "--quiet", "--mode", "to-csv", "-j", "1", "-o", folder, book};
}

}  // namespace

BenchResult CliToCsvFigures(BenchContext& context) {
  const std::string name = "cli to-csv 100k";
  const std::string figure = "zavotrel-cli vs LibreOffice";
  if (!context.HaveCli()) return {{Pending(name, figure, "<= 0.1")}, {}};
  std::string error;
  const std::string book = Workbook(context, kRows, error);
  if (!error.empty()) return {{Failed(name, figure, error)}, {}};

  const std::string ours = context.WorkPath("to_csv_ours");
  std::vector<BenchContext::Job> jobs = {{ToCsv(context, book, ours), [ours] { ResetFolder(ours); }}};
  std::vector<std::string> references;
  if (const std::string soffice = OnPath("soffice"); !soffice.empty()) {
    const std::string folder = context.WorkPath("to_csv_libreoffice");
    // A profile of its own, made before the rounds: the first start sets it up and is not the
    // conversion's time.
    const std::vector<std::string> argv = {soffice, "-env:UserInstallation=file://" + context.WorkPath("lo_profile"),
                                           "--headless", "--convert-to", "csv", "--outdir", folder, book};
    // A warm-up run whose result is ignored.
    RunChild(argv);
    jobs.push_back({argv, [folder] { ResetFolder(folder); }});
    references.push_back("LibreOffice");
  }
  if (const std::string ssconvert = OnPath("ssconvert"); !ssconvert.empty()) {
    const std::string out = context.WorkPath("to_csv_ssconvert.csv");
    jobs.push_back({{ssconvert, book, out}, [out] { RemoveFile(out); }});
    references.push_back("ssconvert");
  }
  // measured[0] is the cli, and the references follow in the order they were pushed, so measured[i
  // + 1] belongs to references[i].
  const auto measured = context.MeasureTogether(jobs);
  const Measurement& cli = measured[0];
  if (!cli.ok) return {{Failed(name, "zavotrel-cli", cli.error)}, {}};

  BenchResult result;
  if (references.empty()) result.figures.push_back(Pending(name, figure, "<= 0.1 (neither soffice nor ssconvert installed)"));
  for (std::size_t i = 0; i < references.size(); ++i) {
    const Measurement& theirs = measured[i + 1];
    const std::string against = "zavotrel-cli vs " + references[i];
    if (!theirs.ok) {
      result.figures.push_back(Failed(name, against, theirs.error));
      continue;
    }
    // The cli must take at most a tenth of the reference's wall time: 0.3 s against 4 s gives
    // 0.075, which passes.
    result.figures.push_back(AtMost(name, against, Seconds(cli.wallSeconds), Seconds(theirs.wallSeconds),
                                    cli.wallSeconds / theirs.wallSeconds, 0.1));
    result.figures.push_back(Reported(name, "peak memory vs " + references[i], Mebibytes(cli.PeakBytes()),
                                      Mebibytes(theirs.PeakBytes()), cli.PeakBytes() / theirs.PeakBytes()));
  }

  // Memory flat in the rows: ten times the rows, at most 10 % more memory.
  const std::string many = Workbook(context, kManyRows, error);
  // error is still empty here, because a 100k failure already returned, so any text now comes from
  // the 1M workbook.
  if (!error.empty()) {
    result.figures.push_back(Failed("cli to-csv 1M", "peak memory vs 100k", error));
    return result;
  }
  const std::string manyOut = context.WorkPath("to_csv_ours_1m");
  const Measurement large = context.Measure(ToCsv(context, many, manyOut), 1, [manyOut] { ResetFolder(manyOut); });
  if (!large.ok) {
    result.figures.push_back(Failed("cli to-csv 1M", "peak memory vs 100k", large.error));
    return result;
  }
  // The ratio is the 1M peak over the 100k peak, at most 1.1: 105 MiB against 100 MiB gives 1.05,
  // which passes.
  result.figures.push_back(AtMost("cli to-csv 1M", "peak memory vs 100k", Mebibytes(large.PeakBytes()),
                                  Mebibytes(cli.PeakBytes()), large.PeakBytes() / cli.PeakBytes(), 1.1));
  result.notes.push_back("to-csv: workbook of 100k rows " + Mebibytes(FileBytes(book)) + ", of 1M rows " +
                         Mebibytes(FileBytes(many)) + "; 1M rows took " + Seconds(large.wallSeconds));
  // Only the 1M CSV output is reset; the 1M workbook stays for reuse.
  ResetFolder(manyOut);
  return result;
}

}  // namespace zavotrel::bench
