#pragma once
#include <QString>

namespace zavotrel::ui {

// The product title; the window caption and the default title of every message box.
inline constexpr char kProductTitle[] = "Zavotrel";

// The application title made from a product title: while longer than 40 characters, the text is
// cut before its last space (a title with no space left stays as it is).
QString ApplicationTitleFrom(const QString& productTitle);

}  // namespace zavotrel::ui
