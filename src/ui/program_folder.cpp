/*
 * Picks the program's data folder: ../share/zavotrel beside the executable when that folder
 * exists, else the executable's own folder, both with ".." parts cleaned out.
 */
#include "ui/program_folder.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zavotrel::ui {

QString ProgramFolderFor(const QString& executableFolder) {
  const QString installed = QDir::cleanPath(executableFolder + "/../share/zavotrel");
  if (QFileInfo(installed).isDir()) return installed;
  return QDir::cleanPath(executableFolder);
}

QString ProgramFolder() { return ProgramFolderFor(QCoreApplication::applicationDirPath()); }

}  // namespace zavotrel::ui
