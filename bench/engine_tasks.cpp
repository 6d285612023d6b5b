/*
 * Tasks run inside a child process, each driving the spreadsheet engine and printing timings as
 * "key=value" lines for the harness to parse. A LapTimer splits a task into phases: each Lap
 * prints the seconds since the previous lap and the process's peak memory so far, so the phase
 * whose lap shows the peak jump is the one that raised it. Every task catches exceptions, prints
 * the message to standard error and returns 1, so the laps printed before a failure still reach
 * the output; success returns 0.
 */
#include "engine_tasks.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <functional>
#include <string_view>
#include <exception>

#include "conversion/durable_flush.hpp"
#include "spreadsheet/format/cell_display.hpp"
#include "spreadsheet/object_model/spreadsheet_app.hpp"

namespace zavotrel::bench {
namespace {

using spreadsheet::SpreadsheetApp;

// The process's peak resident set so far, from /proc: which phase raises the peak.
long PeakRssKb() {
  // Reads the VmHWM line and skips its six-character label; strtol skips the spaces before the
  // number. Without /proc, or without that line, the result is 0.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Prints the seconds since the last lap as "<name>_seconds=…" and the peak memory so far as
// "<name>_peak_kb=…".
class LapTimer {
 public:
  void Lap(const char* name) {
    const auto now = std::chrono::steady_clock::now();
    std::printf("%s_seconds=%.6f\n%s_peak_kb=%ld\n", name, std::chrono::duration<double>(now - last_).count(), name,
                PeakRssKb());
    // Each lap starts where the previous one ended, so lap times add up to the task's time since
    // the timer was built.
    last_ = now;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

int Fail(const std::exception& e) {
  std::fprintf(stderr, "%s\n", e.what());
  return 1;
}

}  // namespace

int RunConvertTask(const std::string& csvPath, const std::string& xlsxPath) {
  try {
    // Built before the engine starts, so open_csv includes instance start-up.
    LapTimer timer;
    auto source = SpreadsheetApp::Create();
    source->Workbooks().Open(csvPath);
    timer.Lap("open_csv");
    source->ActiveSheet()->UsedRange().Copy();
    auto target = SpreadsheetApp::Create();
    target->Workbooks().Add();
    target->ActiveSheet()->Paste();
    timer.Lap("copy_paste");
    target->ActiveWorkbook()->SaveAs(xlsxPath);
    timer.Lap("save");
    target->Quit();
    source->Quit();
    // Clearing the engine clipboard counts in the quit lap, after both instances are gone.
    spreadsheet::ClearEngineClipboard();
    timer.Lap("quit");
  } catch (const std::exception& e) {
    return Fail(e);
  }
  return 0;
}

int RunReadBackTask(const std::string& xlsxPath) {
  try {
    LapTimer timer;
    auto app = SpreadsheetApp::Create();
    auto book = app->Workbooks().Open(xlsxPath);
    timer.Lap("open_xlsx");
    uint64_t cells = 0;
    uint64_t characters = 0;
    // Places and texts folded into one number, to compare two files' cells.
    uint64_t checksum = 1469598103934665603ull;
    const std::hash<std::string_view> hashText;
    std::string text;  // one string's storage for every cell, as a fast caller would
    for (const auto& sheet : book->Worksheets()) {
      const spreadsheet::SheetData& data = sheet->Data();
      // Rows are counted from 1 through RowCount inclusive.
      for (uint32_t row = 1; row <= data.RowCount(); ++row) {
        for (const spreadsheet::Cell& cell : data.Row(row)) {
          spreadsheet::DisplayTextInto(text, data, cell);
          ++cells;
          characters += text.size();
          // Row 3, column 2 gives 0x30002; the places stay distinct while columns fit in 16 bits.
          const uint64_t place = (uint64_t{row} << 16) ^ cell.column;
          // Multiplying after each cell makes the result depend on cell order too, so the same
          // texts in other cells give another checksum.
          checksum = (checksum ^ place ^ hashText(text)) * 1099511628211ull;
        }
      }
    }
    timer.Lap("display_text");
    app->Quit();
    timer.Lap("quit");
    std::printf("cells=%llu\ncharacters=%llu\nchecksum=%016llx\n", static_cast<unsigned long long>(cells),
                static_cast<unsigned long long>(characters), static_cast<unsigned long long>(checksum));
  } catch (const std::exception& e) {
    return Fail(e);
  }
  return 0;
}

int RunFlushTask(const std::string& csvPath, const std::string& folder, int count) {
  try {
    auto app = SpreadsheetApp::Create();
    auto book = app->Workbooks().Open(csvPath);
    // Started after the open, so the write lap covers only the saves.
    LapTimer timer;
    // Writes piece-1.xlsx up to piece-<count>.xlsx; a count of zero or less writes none.
    for (int i = 1; i <= count; ++i) book->SaveAs(folder + "/piece-" + std::to_string(i) + ".xlsx");
    timer.Lap("write");
    conversion::FlushToDisk({folder});
    timer.Lap("flush");
    app->Quit();
  } catch (const std::exception& e) {
    return Fail(e);
  }
  return 0;
}

}  // namespace zavotrel::bench
