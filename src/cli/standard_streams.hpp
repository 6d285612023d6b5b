#pragma once
#include <string>

namespace zavotrel::cli {

// A private folder in Zavotrel's temporary folder ("zavotrel-<process id>-XXXXXX", owner only) for what
// goes through a pipe: the copy of standard input, read as a named file, and the workbook bound
// for standard output. Removed with everything in it when this object goes.
class PipeFolder {
 public:
  // Throws std::runtime_error naming the temporary folder when it cannot be made or is unsafe.
  PipeFolder();
  ~PipeFolder();
  PipeFolder(const PipeFolder&) = delete;
  PipeFolder& operator=(const PipeFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Copies standard input to `folder`/`name` and `extension` (.csv, or .xlsx for a workbook read back
// to CSV), so that the conversion reads it like any file and names its output `name`. Throws
// std::runtime_error when reading or writing fails.
std::string CopyStandardInput(const std::string& folder, const std::string& name, const std::string& extension = ".csv");

// Writes the file at `path` to standard output. Throws std::runtime_error when that fails (a
// closed pipe, a full disk).
void CopyToStandardOutput(const std::string& path);

}  // namespace zavotrel::cli
