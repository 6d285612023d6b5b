#pragma once
#include <QStringList>

namespace zavotrel::ui {

// The files and folders named on the window's command line (arguments()[0] is the program): what
// "Open With" and a drop on the program's icon hand over. Options, after Qt has taken its own, are
// no paths (--snapshot takes its file along), unless they follow "--".
QStringList OpenedPaths(const QStringList& arguments);

}  // namespace zavotrel::ui
