/*
 * Shapes text for display. FitCaption flattens a caption to one line and elides it to a pixel
 * width, keeping the part from the last slash whole when room allows. WrapToolTip inserts line
 * breaks by character count.
 */
#include "ui/display_text.hpp"

#include <QFontMetrics>

namespace zavotrel::ui {

QString FitCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  QString line = caption;
  line.replace(QLatin1String("\r\n"), QLatin1String(" "));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.replace(QLatin1Char('\t'), QLatin1Char(' '));
  if (metrics.horizontalAdvance(line) <= width) return line;
  const qsizetype slash = line.lastIndexOf(QLatin1Char('/'));
  if (slash > 0) {
    const QString name = line.mid(slash);
    const int room = width - metrics.horizontalAdvance(name);
    // The folder part is elided only when more than a "W…W" width is left for it; otherwise the
    // whole line is elided in the middle.
    if (room > metrics.horizontalAdvance(QStringLiteral("W\u2026W")))
      return metrics.elidedText(line.left(slash), Qt::ElideMiddle, room) + name;
  }
  return metrics.elidedText(line, Qt::ElideMiddle, width);
}

QString WrapToolTip(const QString& text, int lineLength) {
  QString wrapped;
  qsizetype lineStart = 0;
  qsizetype lastBreak = -1;  // a position in `wrapped` after which a line may end
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      wrapped += c;
      lineStart = wrapped.size();
      lastBreak = -1;
      continue;
    }
    wrapped += c;
    if (c == QLatin1Char(' ') || c == QLatin1Char('/')) lastBreak = wrapped.size();
    // A line breaks once it is longer than lineLength. With lineLength 5, "ab cdef" becomes "ab",
    // a line break, then "cdef": the blank after "ab" turns into the break.
    if (wrapped.size() - lineStart > lineLength) {
      if (lastBreak > lineStart) {
        // A blank at the break is dropped; a "/" stays at the end of its line.
        if (wrapped.at(lastBreak - 1) == QLatin1Char(' ')) {
          wrapped[lastBreak - 1] = QLatin1Char('\n');
          lineStart = lastBreak;
        } else {
          wrapped.insert(lastBreak, QLatin1Char('\n'));
          lineStart = lastBreak + 1;
        }
      } else {
        wrapped += QLatin1Char('\n');  // one long word: cut it
        lineStart = wrapped.size();
      }
      lastBreak = -1;
    }
  }
  return wrapped;
}

}  // namespace zavotrel::ui
