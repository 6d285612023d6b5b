#pragma once
#include <string>

#include "conversion/run_record.hpp"

namespace zavotrel::conversion {

// What a split procedure cuts and how it names the pieces. The workbook may be a private copy
// (one-to-many's intermediate lies in the temporary folder); the pieces are numbered after
// `piecesNamedAfter`, the name the user knows it by. Each piece saved is reported to `record`
// when there is one.
struct SplitSource {
  std::string workbook;
  std::string piecesNamedAfter;
  RunRecord* record = nullptr;
  // The workbook is this program's own private copy, read back however large it is.
  bool ownCopy = false;

  // A workbook cut where it lies, its pieces named after it.
  static SplitSource At(const std::string& path) { return {path, path, nullptr}; }

  // The user cancelled a size question: the split of this file stops, and the closing message
  // says so for it rather than a plain "Done.".
  void NoteCancelled() const {
    if (record) record->AddNote(piecesNamedAfter + ": Stopped. Its split was cancelled, so no pieces were made.");
  }
};

}  // namespace zavotrel::conversion
