// zavotrel-bench-gen ROWS OUT.csv [SEED] [--columns N] [--decimal-comma]: writes the mixed CSV the
// benchmarks use.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mixed_csv_generator.hpp"

namespace {

// The whole text must be digits in base 10: an empty string or one with anything after the number,
// like "10k", is rejected.
bool ParseCount(const std::string& text, uint64_t& value) {
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0';
}

// Exit code 2 marks bad arguments, apart from 1 for a failed write.
int Usage() {
  std::fprintf(stderr, "usage: zavotrel-bench-gen ROWS OUT.csv [SEED] [--columns N] [--decimal-comma]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  zavotrel::bench::MixedCsvShape shape;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A --columns with no value after it falls through to the positional list and then fails the
    // count check.
    if (arg == "--columns" && i + 1 < argc) {
      uint64_t columns = 0;
      // Columns must be from 1 to 16384 before the narrowing cast.
      if (!ParseCount(argv[++i], columns) || columns == 0 || columns > 16384) return Usage();
      shape.columns = static_cast<uint32_t>(columns);
    } else if (arg == "--decimal-comma") {
      shape.decimalComma = true;
    } else {
      positional.push_back(arg);
    }
  }
  // Only ROWS and OUT.csv are required; a third positional is the seed.
  if (positional.size() < 2 || positional.size() > 3) return Usage();
  // Zero rows is rejected; a seed of 0 is accepted.
  if (!ParseCount(positional[0], shape.rows) || shape.rows == 0) return Usage();
  if (positional.size() == 3 && !ParseCount(positional[2], shape.seed)) return Usage();

  const std::string& path = positional[1];
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::perror(path.c_str());
    return 1;
  }
  const bool written = zavotrel::bench::WriteMixedCsv(shape, out);
  // fclose runs even when writing failed, and either failure returns 1.
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "zavotrel-bench-gen: could not write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
