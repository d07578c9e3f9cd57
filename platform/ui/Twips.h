#pragma once
// The old windows measured in twips: 15 to the pixel on the screens the design was made for.
#include <cmath>

namespace ui {
constexpr int TwipsPerPixel = 15;
inline int toPx(double twips) {
    return int(std::lround(twips / TwipsPerPixel));
}
inline double toTwips(int px) {
    return double(px) * TwipsPerPixel;
}
} // namespace ui
