#pragma once
#include <string>

namespace zavotrel::bench {

// The work the harness measures in our engine. Each runs in a child process of its own (the
// harness starts itself again with --task), prints its phase times and counts as key=value
// lines and returns the process exit code.

// One-to-one the way the conversion drives the engine: open the CSV in one instance, copy the
// used range, paste it into a new workbook of a second instance, save it.
int RunConvertTask(const std::string& csvPath, const std::string& xlsxPath);

// Opens a workbook and takes every cell's displayed text. It walks each sheet's rows in the
// model and calls DisplayText per cell, as a fast caller would, rather than addressing cells one
// by one through the range objects.
int RunReadBackTask(const std::string& xlsxPath);

// Saves the CSV's workbook `count` times into `folder`, then puts it all on the disk with the one
// flush a run ends with: prints how long the saves and the flush took.
int RunFlushTask(const std::string& csvPath, const std::string& folder, int count);

}  // namespace zavotrel::bench
