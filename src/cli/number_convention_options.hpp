#pragma once
#include <CLI/CLI.hpp>

#include "spreadsheet/csv/number_convention.hpp"

namespace zavotrel::cli {

// --locale auto|point|comma and --dates auto|month-first|day-first: how numbers and dates are
// read, fixed for every file or (auto, the default) decided by each file.
void AddNumberConventionOptions(CLI::App& app, spreadsheet::ConventionChoice& choice);

}  // namespace zavotrel::cli
