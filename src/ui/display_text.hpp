#pragma once
#include <QString>

class QFontMetrics;

namespace zavotrel::ui {

// A caption on one line within `width` pixels: line breaks become blanks, and a text too long
// loses the middle of its folder part first, so that the file name at its end stays whole.
QString FitCaption(const QString& caption, const QFontMetrics& metrics, int width);

// A tooltip broken into lines of about `lineLength` characters: at blanks, or after a "/" in a
// long path, so that a tip never runs across the whole screen.
QString WrapToolTip(const QString& text, int lineLength = 64);

}  // namespace zavotrel::ui
