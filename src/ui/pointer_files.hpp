#pragma once
#include <QCursor>
#include <QString>
#include <optional>

namespace zavotrel::ui {

// Loads a pointer from a Windows cursor (.cur) or icon (.ico) file. A cursor file carries its own
// hot spot; an icon's hot spot is its centre. Nothing when the file is missing or unreadable, so
// callers simply keep the pointer they had.
std::optional<QCursor> LoadPointerFile(const QString& path);

}  // namespace zavotrel::ui
