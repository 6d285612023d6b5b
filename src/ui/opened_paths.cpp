/*
 * Keeps the arguments after the program's name that are not options; "--" ends the options and
 * --snapshot skips the argument after it.
 */
#include "ui/opened_paths.hpp"

namespace zavotrel::ui {

QStringList OpenedPaths(const QStringList& arguments) {
  QStringList paths;
  bool optionsOver = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (!optionsOver && argument == QLatin1String("--")) {
      optionsOver = true;
    } else if (!optionsOver && argument == QLatin1String("--snapshot")) {
      ++i;  // its file is no input
    } else if (optionsOver || !argument.startsWith(QLatin1Char('-'))) {
      paths << argument;
    }
  }
  return paths;
}

}  // namespace zavotrel::ui
