#pragma once
#include <QUrl>
#include <functional>

namespace zavotrel::ui {

// The maker's home page, opened in the browser on about one start in a hundred.
QUrl HomePageUrl();

// Draws a whole number from 1 to 100; tests pass their own.
using HundredSidedDie = std::function<int()>;

// The default die: seeded from the clock, like a fresh start of the program.
int RollHundredSidedDie();

// True on the one number out of a hundred that opens the home page.
bool HomePageDrawWins(int draw);

}  // namespace zavotrel::ui
