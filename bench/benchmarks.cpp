/*
 * Defines every benchmark and turns child-process measurements into figures. Each benchmark
 * receives the shared context, asks it for generated inputs, runs the engine task, the reference,
 * the command line or the window program as child processes, and builds a BenchResult of figures
 * with verdicts plus free-text notes. The engine conversion, the reference conversion and the
 * engine's read back are measured once per row count through MeasureOnce, so the convert and
 * read-back benchmarks for the same size share one set of rounds. Comparisons between two programs
 * are measured together, round by round, so both see the same machine load. AllBenchmarks lists
 * them in the order main runs and prints them.
 */
#include "benchmarks.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "child_process.hpp"
#include "encoding_benchmark.hpp"
#include "jobs_benchmark.hpp"
#include "workbook_options_benchmark.hpp"
#include "split_benchmarks.hpp"
#include "to_csv_benchmark.hpp"

namespace zavotrel::bench {
namespace {

// Mebibytes in bytes; budgets and peak memory are compared in bytes.
constexpr double kMiB = 1024.0 * 1024.0;
constexpr uint64_t kMainRows = 100000;
constexpr uint64_t kLargeRows = 1000000;
constexpr uint64_t kHugeRows = 2000000;
// 30 million one-digit cells: 1,000,000 rows of 30, on one sheet.
constexpr uint64_t kDigitRows = 1000000;
constexpr uint32_t kDigitColumns = 30;

// Integer division: 100000 gives "100k", 2000000 gives "2M", 1500000 gives "1M", and anything
// under 1000 gives "0k".
std::string RowsLabel(uint64_t rows) { return rows >= 1000000 ? std::to_string(rows / 1000000) + "M" : std::to_string(rows / 1000) + "k"; }

// The reference tool sits in the tools folder beside the generator.
std::string Reference(const BenchContext& context) { return context.Options().toolsDir + "/zavotrel-bench-reference"; }

// One output path per row count, shared by the conversion and the read back that reads the same
// file.
std::string EngineOutput(const BenchContext& context, uint64_t rows) {
  return context.WorkPath("engine_" + std::to_string(rows) + ".xlsx");
}
std::string ReferenceOutput(const BenchContext& context, uint64_t rows) {
  return context.WorkPath("reference_" + std::to_string(rows) + ".xlsx");
}

// ---- measurements several benchmarks compare with, made once per run ----

// The engine's conversion, the reference's and the engine reading its own file back, measured
// in turns. Each round reads back the file the engine wrote in that round.
struct Conversion {
  // References into the context's MeasureOnce cache, valid while the context lives.
  const Measurement& engine;
  const Measurement& reference;
  const Measurement& readBack;
};

// Keyed by row count, so 100k and 1M each get their own rounds.
Conversion Conversions(BenchContext& context, uint64_t rows) {
  const auto& measured = context.MeasureOnce("conversion-" + std::to_string(rows), [&] {
    const std::string csv = context.MixedCsv(rows);
    const std::string ours = EngineOutput(context, rows);
    const std::string theirs = ReferenceOutput(context, rows);
    const std::string& self = context.Options().self;
    // Job order matters: within each round the read back runs after the engine's conversion and so
    // reads the file just written.
    return context.MeasureTogether({
        {{self, "--task", "convert", csv, ours}, [ours] { RemoveFile(ours); }},
        {{Reference(context), csv, theirs}, [theirs] { RemoveFile(theirs); }},
        {{self, "--task", "readback", ours}, [ours] {
           // If the conversion left no file this throws, MeasureTogether records the text as the
           // read back's error and does not run it again.
           if (FileBytes(ours) == 0) throw std::runtime_error("the engine wrote no workbook to read back");
         }},
    });
  });
  // The indexes follow the job order above: engine, reference, read back.
  return {measured[0], measured[1], measured[2]};
}

// Our reader over libxlsxwriter's file, once, to compare the cells both files hold.
const Measurement& ReferenceReadBack(BenchContext& context, uint64_t rows) {
  return context.MeasureOnce("reference-readback-" + std::to_string(rows), [&] {
    // If the reference conversion failed its failed Measurement is cached in place of a read back,
    // carrying the same error.
    if (const Measurement& reference = Conversions(context, rows).reference; !reference.ok) return std::vector{reference};
    // One run only, since this serves to compare cell contents, not time.
    return std::vector{context.Measure({context.Options().self, "--task", "readback", ReferenceOutput(context, rows)}, 1)};
  }).front();
}

// ---- figures ----

// "open CSV 0.08 s (peak 40.1 MiB), …" from the phase lines an engine task prints.
std::string Phases(const std::string& output, const std::vector<std::pair<std::string, std::string>>& phases) {
  // Each phase key reads two values, e.g. "save" reads save_seconds and save_peak_kb; the
  // kilobytes are multiplied by 1024 before formatting as mebibytes.
  std::string text;
  for (const auto& [key, label] : phases) {
    if (!text.empty()) text += ", ";
    text += label + " " + Seconds(OutputValue(output, key + "_seconds")) + " (peak " +
            Mebibytes(OutputValue(output, key + "_peak_kb") * 1024) + ")";
  }
  return text;
}

// Time, memory and size of one CSV to one workbook, ours against the reference. With `targets`
// off the figures are reported only.
BenchResult ConvertFigures(BenchContext& context, uint64_t rows, bool targets) {
  const std::string name = "convert " + RowsLabel(rows);
  const auto [engine, reference, readBack] = Conversions(context, rows);
  // The engine is checked before the reference, so when both failed only the engine's error is
  // shown.
  if (!engine.ok) return {{Failed(name, "engine conversion", engine.error)}, {}};
  if (!reference.ok) return {{Failed(name, "reference conversion", reference.error)}, {}};

  const double csvBytes = FileBytes(context.MixedCsv(rows));
  // The memory budget grows with the input: a 10 MiB CSV allows 2 × 10 + 64 = 84 MiB.
  const double budget = 2 * csvBytes + 64 * kMiB;
  const double ourSize = FileBytes(EngineOutput(context, rows));
  const double theirSize = FileBytes(ReferenceOutput(context, rows));
  // Best wall times of each; with a limit of 0.1 below, an engine at 0.3 s against a reference at
  // 4 s gives 0.075.
  const double timeRatio = engine.wallSeconds / reference.wallSeconds;
  const double memoryRatio = engine.PeakBytes() / budget;
  const double sizeRatio = ourSize / theirSize;

  BenchResult result;
  // With targets on each figure is judged by AtMost against its limit, otherwise it is only
  // reported with its ratio.
  auto add = [&](std::string figure, std::string ours, std::string against, double ratio, double limit) {
    result.figures.push_back(targets ? AtMost(name, std::move(figure), std::move(ours), std::move(against), ratio, limit)
                                     : Reported(name, std::move(figure), std::move(ours), std::move(against), ratio));
  };
  add("time vs reference", Seconds(engine.wallSeconds), Seconds(reference.wallSeconds), timeRatio, 0.1);
  add("peak memory vs 2 x CSV + 64 MiB", Mebibytes(engine.PeakBytes()), Mebibytes(budget), memoryRatio, 1.0);
  add("file size vs reference", Mebibytes(ourSize), Mebibytes(theirSize), sizeRatio, 1.25);
  result.figures.push_back(Reported(name, "CPU time vs reference", Seconds(engine.cpuSeconds),
                                    Seconds(reference.cpuSeconds), engine.cpuSeconds / reference.cpuSeconds));
  result.figures.push_back(Reported(name, "peak memory vs reference", Mebibytes(engine.PeakBytes()),
                                    Mebibytes(reference.PeakBytes()), engine.PeakBytes() / reference.PeakBytes()));
  const double ourSave = OutputValue(engine.output, "save_seconds");
  const double theirWrite = OutputValue(reference.output, "write_seconds");
  result.figures.push_back(Reported(name, "writing only: SaveAs vs libxlsxwriter", Seconds(ourSave),
                                    Seconds(theirWrite), theirWrite > 0 ? ourSave / theirWrite : -1));
  result.notes.push_back(name + ": CSV " + Mebibytes(csvBytes) + "; engine phases: " +
                         Phases(engine.output, {{"open_csv", "open CSV"},
                                                {"copy_paste", "copy+paste"},
                                                {"save", "SaveAs"},
                                                {"quit", "quit"}}) +
                         "; reference phases: CSV read (our reader) " +
                         Seconds(OutputValue(reference.output, "csv_read_seconds")) + ", libxlsxwriter " +
                         Seconds(theirWrite));
  return result;
}

// Opening the engine's workbook and taking every cell's Text, against writing it.
BenchResult ReadBackFigures(BenchContext& context, uint64_t rows, bool targets) {
  // The conversion and read back come from the same shared rounds as the convert figures for this
  // size.
  const std::string name = "read back " + RowsLabel(rows);
  const auto [convert, reference, readBack] = Conversions(context, rows);
  if (!convert.ok) return {{Failed(name, "engine conversion", convert.error)}, {}};
  // The reference's own result is not needed until its file is read below.
  if (!readBack.ok) return {{Failed(name, "read back", readBack.error)}, {}};

  BenchResult result;
  // Read back over conversion, both best of their rounds; the limit of 1.0 asks that reading take
  // no longer than writing.
  const double ratio = readBack.wallSeconds / convert.wallSeconds;
  const std::string figure = "open + Text of every cell vs writing it";
  result.figures.push_back(targets ? AtMost(name, figure, Seconds(readBack.wallSeconds), Seconds(convert.wallSeconds), ratio, 1.0)
                                   : Reported(name, figure, Seconds(readBack.wallSeconds), Seconds(convert.wallSeconds), ratio));
  result.figures.push_back(Reported(name, "peak memory vs writing it", Mebibytes(readBack.PeakBytes()),
                                    Mebibytes(convert.PeakBytes()), readBack.PeakBytes() / convert.PeakBytes()));

  // Our reader runs over the reference's file once, so both workbooks can be checked for the same
  // cells.
  const Measurement& theirs = ReferenceReadBack(context, rows);
  if (!theirs.ok) {
    result.figures.push_back(Failed(name, "reading the reference's file", theirs.error));
  } else {
    // Cell count and checksum from each read are joined into one string, so equal strings mean
    // both files gave the same count and the same checksum.
    const std::string ours = OutputText(readBack.output, "cells") + " cells #" + OutputText(readBack.output, "checksum");
    const std::string against = OutputText(theirs.output, "cells") + " cells #" + OutputText(theirs.output, "checksum");
    result.figures.push_back(Check(name, "cells and texts vs reference's file", ours == against, ours, against));
  }
  result.notes.push_back(name + ": " + OutputText(readBack.output, "cells") + " cells; phases: " +
                         Phases(readBack.output, {{"open_xlsx", "open workbook"},
                                                  {"display_text", "Text of every cell"},
                                                  {"quit", "quit"}}));
  return result;
}

// ---- memory ----

// The engine's conversion alone, once: its peak memory is what counts here, not its time.
Measurement EngineConversion(BenchContext& context, const std::string& csv, const std::string& label) {
  // The label chooses the file name, so each memory benchmark writes its own output.
  const std::string out = context.WorkPath("engine_" + label + ".xlsx");
  // A single run, and the output is removed both before it and after it so a large workbook does
  // not stay in the work folder.
  const Measurement m = context.Measure({context.Options().self, "--task", "convert", csv, out}, 1, [out] { RemoveFile(out); });
  RemoveFile(out);
  return m;
}

// Peak memory of converting 2,000,000 rows (two sheets) against twice the CSV plus 64 MiB.
BenchResult HugeMemoryFigures(BenchContext& context) {
  const std::string name = "memory 2M";
  const std::string figure = "peak memory vs 2 x CSV + 64 MiB";
  const std::string csv = context.MixedCsv(kHugeRows);
  const Measurement engine = EngineConversion(context, csv, "2000000");
  if (!engine.ok) return {{Failed(name, "engine conversion", engine.error)}, {}};
  // The same budget rule as the conversion figures, applied to the 2,000,000-row CSV.
  const double budget = 2 * FileBytes(csv) + 64 * kMiB;
  return {{AtMost(name, figure, Mebibytes(engine.PeakBytes()), Mebibytes(budget), engine.PeakBytes() / budget, 1.0)},
          {name + ": CSV " + Mebibytes(FileBytes(csv)) + "; engine phases: " +
           Phases(engine.output, {{"open_csv", "open CSV"}, {"copy_paste", "copy+paste"}, {"save", "SaveAs"}})}};
}

// What a one-digit cell costs: the whole conversion's peak memory over the cells, against 24 bytes.
BenchResult BytesPerCellFigures(BenchContext& context) {
  const std::string name = "memory 30M cells";
  const std::string figure = "peak bytes per one-digit cell vs 24";
  const std::string csv = context.OneDigitCsv(kDigitRows, kDigitColumns);
  const Measurement engine = EngineConversion(context, csv, "digits");
  if (!engine.ok) return {{Failed(name, "engine conversion", engine.error)}, {}};
  // Peak bytes over all 30 million cells: a peak of 720 MiB gives about 25.2 B a cell, a ratio of
  // 1.05 against 24.
  const double perCell = engine.PeakBytes() / static_cast<double>(kDigitRows * kDigitColumns);
  char ours[32];
  std::snprintf(ours, sizeof ours, "%.1f B", perCell);
  return {{AtMost(name, figure, ours, "24 B", perCell / 24.0, 1.0)},
          {name + ": peak " + Mebibytes(engine.PeakBytes()) + " for a CSV of " + Mebibytes(FileBytes(csv)) +
           "; open CSV " + Seconds(OutputValue(engine.output, "open_csv_seconds")) + ", SaveAs " +
           Seconds(OutputValue(engine.output, "save_seconds"))}};
}

// ---- the command line ----

// zavotrel-cli's arguments for one conversion; empty while the command line is not built.
std::vector<std::string> CliArguments(const BenchContext& context, const std::string& mode,
                                      const std::vector<std::string>& inputs, const std::string& outputFolder) {
  // Empty when no executable command line exists, which callers report as a pending figure, not a
  // failure.
  if (!context.HaveCli()) return {};
  std::vector<std::string> argv{context.Options().cli, "--output", outputFolder, "--mode", mode, "--quiet", "--yes"};
  argv.insert(argv.end(), inputs.begin(), inputs.end());
  return argv;
}

BenchResult CliFigures(const std::string& name, const std::string& figure, const Measurement& cli,
                       const Measurement& reference, double cliBytes, double referenceBytes) {
  // A process that succeeded but left no .xlsx in its folder still counts as a failure.
  if (cliBytes == 0) return {{Failed(name, figure, "zavotrel-cli wrote no workbook")}, {}};
  // Only the time figure carries a target: the command line must take at most a quarter of the
  // reference's wall time.
  return {{AtMost(name, figure, Seconds(cli.wallSeconds), Seconds(reference.wallSeconds),
                  cli.wallSeconds / reference.wallSeconds, 0.25),
           Reported(name, "peak memory vs reference", Mebibytes(cli.PeakBytes()), Mebibytes(reference.PeakBytes()),
                    cli.PeakBytes() / reference.PeakBytes()),
           Reported(name, "file size vs reference", Mebibytes(cliBytes), Mebibytes(referenceBytes),
                    cliBytes / referenceBytes)},
          {}};
}

BenchResult CliOneToOne(BenchContext& context) {
  const std::string name = "cli one-to-one 100k";
  const std::string figure = "zavotrel-cli vs reference process";
  const std::string csv = context.MixedCsv(kMainRows);
  const std::string folder = context.WorkPath("cli_one_to_one");
  const auto argv = CliArguments(context, "one-to-one", {csv}, folder);
  // Pending records the target "<= 0.25" for when the command line exists.
  if (argv.empty()) return {{Pending(name, figure, "<= 0.25")}, {}};
  const std::string referenceOut = context.WorkPath("reference_cli_100000.xlsx");
  // The folder is emptied before every round, so after measuring it holds only the last round's
  // workbook for the size figure.
  const auto measured = context.MeasureTogether({{argv, [folder] { ResetFolder(folder); }},
                                                 {{Reference(context), csv, referenceOut}, [referenceOut] { RemoveFile(referenceOut); }}});
  const Measurement& cli = measured[0];
  const Measurement& reference = measured[1];
  if (!cli.ok) return {{Failed(name, figure, cli.error)}, {}};
  if (!reference.ok) return {{Failed(name, "reference conversion", reference.error)}, {}};
  return CliFigures(name, figure, cli, reference, XlsxBytesIn(folder), FileBytes(referenceOut));
}

BenchResult CliManyToOne(BenchContext& context) {
  const std::string name = "cli many-to-one 20 x 10k";
  const std::string figure = "zavotrel-cli vs reference on the joined text";
  const std::string folder = context.WorkPath("cli_many_to_one");
  // Twenty inputs of 10,000 rows, seeds 1 to 20, passed to the command line as separate files.
  const auto argv = CliArguments(context, "many-to-one", context.MixedCsvs(20, 10000), folder);
  if (argv.empty()) return {{Pending(name, figure, "<= 0.25")}, {}};

  // The reference gets the joined text ready-made: joining is not its work to time.
  const std::string joined = context.JoinedMixedCsv(20, 10000);
  const std::string referenceOut = context.WorkPath("reference_joined.xlsx");
  // The command line and the reference alternate in each round, the reference working on the
  // single joined file.
  const auto measured = context.MeasureTogether({{argv, [folder] { ResetFolder(folder); }},
                                                 {{Reference(context), joined, referenceOut}, [referenceOut] { RemoveFile(referenceOut); }}});
  const Measurement& cli = measured[0];
  const Measurement& reference = measured[1];
  if (!cli.ok) return {{Failed(name, figure, cli.error)}, {}};
  if (!reference.ok) return {{Failed(name, "reference conversion", reference.error)}, {}};
  return CliFigures(name, figure, cli, reference, XlsxBytesIn(folder), FileBytes(referenceOut));
}

// The window converting 1,000,000 rows while a timer notes how late it ticks: the longest time
// the window went without a repaint or an answer to input, in any phase, the save included.
BenchResult WindowResponsiveness(BenchContext& context) {
  const std::string name = "window 1M";
  const std::string figure = "longest gap between handled events";
  const std::string program = context.Options().toolsDir + "/zavotrel-bench-window";
  // A program that cannot be opened from the tools folder gives a pending figure with its 50 ms
  // target.
  if (!std::ifstream(program).good()) return {{Pending(name, figure, "<= 50 ms")}, {}};
  const std::string csv = context.MixedCsv(kLargeRows);
  const std::string folder = context.WorkPath("window");
  // Emptied before the single run so earlier output does not mix with this run's.
  ResetFolder(folder);
  // Run once and directly, not through MeasureTogether: the figure comes from what the program
  // prints, not from its timing.
  const ChildRun run = RunChild({program, csv, folder});
  if (!run.Succeeded()) return {{Failed(name, figure, "the window's run failed: " + run.output)}, {}};
  const double gapMs = OutputValue(run.output, "longest_gap_ms");
  char ours[32];
  std::snprintf(ours, sizeof ours, "%.1f ms", gapMs);
  // The ratio is the gap over 50 ms: a 35 ms gap gives 0.7.
  return {{AtMost(name, figure, ours, "50 ms budget", gapMs / 50.0, 1.0)},
          {"window: the run took " + OutputText(run.output, "run_seconds") + " s, " + OutputText(run.output, "ticks") +
           " ticks of a 2 ms timer"}};
}

// The decimal-comma version of the 100,000-row file against the file itself, in turns: typing by
// the file's own convention must cost no more than typing today's.
BenchResult DecimalCommaFigures(BenchContext& context) {
  const std::string name = "convert decimal comma";
  const std::string plain = context.MixedCsv(kMainRows);
  const std::string comma = context.DecimalCommaCsv(kMainRows);
  const std::string plainOut = context.WorkPath("engine_plain_for_comma.xlsx");
  const std::string commaOut = context.WorkPath("engine_decimal_comma.xlsx");
  const std::string& self = context.Options().self;
  // Two of our own runs a few per cent apart: the median of the rounds' own ratios, over as many
  // rounds as the workbook options take.
  const auto measured = context.MeasureTogether({
      {{self, "--task", "convert", plain, plainOut}, [plainOut] { RemoveFile(plainOut); }},
      {{self, "--task", "convert", comma, commaOut}, [commaOut] { RemoveFile(commaOut); }},
  }, context.RoundsAtLeast(9));
  if (!measured[0].ok) return {{Failed(name, "engine conversion", measured[0].error)}, {}};
  if (!measured[1].ok) return {{Failed(name, "decimal-comma conversion", measured[1].error)}, {}};
  BenchResult result;
  // Decimal comma over decimal point, median of per-round ratios; rounds of 1.02, 0.98 and 1.05
  // give 1.02, under the limit of 1.1.
  result.figures.push_back(AtMost(name, "time vs the same file with the decimal point", Seconds(MedianWall(measured[1])),
                                  Seconds(MedianWall(measured[0])), MedianRoundRatio(measured[1], measured[0]), 1.1));
  result.figures.push_back(Reported(name, "peak memory vs the decimal point", Mebibytes(measured[1].PeakBytes()),
                                    Mebibytes(measured[0].PeakBytes()), measured[1].PeakBytes() / measured[0].PeakBytes()));
  return result;
}

}  // namespace

// What "Done." meaning "on the disk" costs: the one flush a run ends with, after it saved 2,000
// small workbooks, against the saving itself.
BenchResult FlushFigures(BenchContext& context) {
  const std::string name = "flush once per run";
  // Only 20 rows, so each of the 2,000 workbooks is small and the flush is weighed against many
  // small saves.
  const std::string csv = context.MixedCsv(20);
  const std::string folder = context.WorkPath("flush");
  ResetFolder(folder);
  // The task receives the count as text and parses it with atoi.
  const ChildRun run = RunChild({context.Options().self, "--task", "flush", csv, folder, "2000"});
  if (!run.Succeeded()) return {{Failed(name, "flush vs saving 2,000 workbooks", run.output)}, {}};
  const double write = OutputValue(run.output, "write_seconds");
  const double flush = OutputValue(run.output, "flush_seconds");
  // Cleared again afterwards so the 2,000 workbooks do not stay on disk.
  ResetFolder(folder);
  // Reported only, as flush time over the time the task spent saving.
  return {{Reported(name, "flush vs saving 2,000 workbooks", Seconds(flush), Seconds(write), flush / write)}, {}};
}

// Each entry is name, description, whether it is large (skipped by --quick), and the function that
// runs it; main runs them in this order.
std::vector<Benchmark> AllBenchmarks() {
  return {
      {"convert", "one CSV of 100,000 mixed rows to one workbook, engine against libxlsxwriter", false,
       [](BenchContext& c) { return ConvertFigures(c, kMainRows, true); }},
      {"convert-comma", "the same 100,000 rows written with the decimal comma and day-first dates", false,
       DecimalCommaFigures},
      {"readback", "reading that workbook back and taking every cell's Text", false,
       [](BenchContext& c) { return ReadBackFigures(c, kMainRows, true); }},
      {"convert-1m", "the same for 1,000,000 rows (the conversion's targets; read back reported only)", true,
       [](BenchContext& c) {
         // The conversion's figures carry targets at 1,000,000 rows; the read back is reported
         // only.
         BenchResult result = ConvertFigures(c, kLargeRows, true);
         BenchResult readBack = ReadBackFigures(c, kLargeRows, false);
         // Figures and notes of both parts are merged into one result so they print under one
         // benchmark.
         result.figures.insert(result.figures.end(), readBack.figures.begin(), readBack.figures.end());
         result.notes.insert(result.notes.end(), readBack.notes.begin(), readBack.notes.end());
         return result;
       }},
      {"memory-2m", "peak memory converting 2,000,000 rows, against twice the CSV plus 64 MiB", true,
       HugeMemoryFigures},
      {"bytes-per-cell", "peak memory per cell converting 30 million one-digit cells", true, BytesPerCellFigures},
      {"cli-one-to-one", "zavotrel-cli converting one CSV, against the reference as a process", false, CliOneToOne},
      {"cli-many-to-one", "zavotrel-cli joining 20 CSVs of 10,000 rows into one workbook", false, CliManyToOne},
      {"cli-options", "zavotrel-cli with --header, --fit-widths and --text-columns against the plain conversion", false,
       CliWorkbookOptionsFigures},
      {"cli-sheet-per-file", "zavotrel-cli joining 20 CSVs of 10,000 rows with a sheet per file", false,
       CliSheetPerFileFigures},
      {"cli-jobs", "zavotrel-cli converting 8 CSVs of 100,000 rows with -j 2 against -j 1", false, CliJobsFigures},
      {"flush", "the one flush to disk a run ends with, against saving 2,000 small workbooks", false, FlushFigures},
      {"split", "zavotrel-cli splitting by every row and by each cell, pieces per second and memory", false,
       SplitFigures},
      {"cli-to-csv", "zavotrel-cli writing a workbook of 100,000 rows back to CSV, against LibreOffice and ssconvert; "
       "memory at 1,000,000 rows", false, CliToCsvFigures},
      {"detect-code-page", "deciding the code page of a 10 MB Windows-1250 CSV, against 5 ms per file", false,
       CodePageDetectionFigures},
      {"window", "the window converting 1,000,000 rows: longest gap between handled events", true,
       WindowResponsiveness},
  };
}

}  // namespace zavotrel::bench
