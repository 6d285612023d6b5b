/*
 * Supplies the home page address, a clock-seeded draw from 1 to 100, and the rule that only a draw
 * of 7 opens the page.
 */
#include "ui/home_page.hpp"

#include <chrono>
#include <random>

namespace zavotrel::ui {

QUrl HomePageUrl() { return QUrl(QStringLiteral("https://kestrune.example/zavotrel/")); }

int RollHundredSidedDie() {
  std::mt19937 engine(
      static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int>(1, 100)(engine);
}

bool HomePageDrawWins(int draw) { return draw == 7; }

}  // namespace zavotrel::ui
