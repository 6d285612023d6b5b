#pragma once

namespace zavotrel::ui {

// Window positions and sizes are kept in twips, as they were designed; 15 twips make a pixel.
constexpr int TwipsToPixels(int twips) { return (twips * 2 + 15) / 30; }

}  // namespace zavotrel::ui
