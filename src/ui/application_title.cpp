#include "ui/application_title.hpp"

namespace zavotrel::ui {

QString ApplicationTitleFrom(const QString& productTitle) {
  constexpr qsizetype kLongest = 40;
  QString title = productTitle;
  while (title.size() > kLongest) {
    const qsizetype space = title.lastIndexOf(' ');
    if (space < 0) break;  // nothing left to cut at; cutting blindly would loop for ever
    title.truncate(space);
  }
  return title;
}

}  // namespace zavotrel::ui
