#pragma once
#include <CLI/CLI.hpp>

#include <optional>
#include <string_view>

#include "host/workbook_options.hpp"

namespace zavotrel::cli {

// A separator as the command line names it: "tab", "comma", "semicolon", "pipe", "space", or one
// character other than a quote or a line end; nothing for a name that is none of these.
std::optional<char> ParseSeparatorName(std::string_view name);

// --encoding and --separator, which fix how every input's text is read.
void AddTextReadingOptions(CLI::App& app, host::WorkbookOptions& options);

}  // namespace zavotrel::cli
