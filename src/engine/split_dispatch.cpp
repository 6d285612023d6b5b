#include "engine/split_dispatch.hpp"

#include "engine/path_helpers.hpp"

namespace zavotrel::engine {

void SplitIntermediate(Host& /*host*/, const std::string& /*intermediate*/, int16_t /*splitOption*/) {
  // The split procedures are not built yet: every option leaves the intermediate uncut.
}

void RunOneToManyLoop(Host& host, Trap& trap, int firstStatement) {
  const int n = firstStatement;
  int32_t bound = 0;
  trap.Run(n, [&] { bound = host.ListCount(); });
  for (int32_t i = 1; i <= bound;) {
    const std::string output = ConvertListEntry(host, trap, i, n + 2);
    const int after = n + 2 + 2 * kConvertListEntryStatements;
    if (!output.empty()) {
      trap.Run(after, [&] { SplitIntermediate(host, output, host.SplitOption()); });
      trap.Run(after + 2, [&] { DeleteFileQuietly(host, output); });
    }
    if (!trap.Run(after + 4, [&] { i = NextCounter(i); })) break;
  }
}

}  // namespace zavotrel::engine
