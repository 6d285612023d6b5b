#pragma once
#include <QString>

namespace zavotrel::ui {

// The folder that holds the program's own files (Samples, pointer files, the optional skin): the
// executable's folder while running from the build tree, ../share/zavotrel beside it once installed.
QString ProgramFolderFor(const QString& executableFolder);

// ProgramFolderFor the running executable. Needs a QCoreApplication.
QString ProgramFolder();

}  // namespace zavotrel::ui
