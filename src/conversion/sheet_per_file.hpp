#pragma once
#include <string>

#include "conversion/run_record.hpp"
#include "host/host.hpp"

namespace zavotrel::conversion {

// Many-to-one with a sheet per file: every listed input, in list order, is read on its own (its
// own encoding and separator; a workbook as it is) and its sheets become sheets of one workbook
// saved at `output`, named after the file (SheetNames). A file that fails is reported under the
// trap "Main.JoinFilesAsSheets" and the others still make the workbook. With more than one job,
// the files are read side by side and their sheets still added in list order.
void JoinFilesAsSheets(host::Host& host, const std::string& output, RunRecord& record, int jobs = 1);

}  // namespace zavotrel::conversion
