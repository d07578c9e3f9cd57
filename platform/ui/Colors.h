#pragma once
// Colours as the old controls stored them: 0x00BBGGRR, or 0x800000nn for system colour nn.
#include <QColor>
#include <cstdint>

namespace ui {

constexpr uint32_t vbBlack = 0x000000;
constexpr uint32_t vbRed = 0x0000FF;
constexpr uint32_t vbGreen = 0x00FF00;
constexpr uint32_t vbBlue = 0xFF0000;
constexpr uint32_t vbWhite = 0xFFFFFF;
constexpr uint32_t vbWindowBackground = 0x80000005;
constexpr uint32_t vbWindowText = 0x80000008;
constexpr uint32_t vbButtonFace = 0x8000000F;
constexpr uint32_t vbGrayText = 0x80000011;
constexpr uint32_t vbButtonText = 0x80000012;

// The old colour number of red, green and blue (each 0 to 255).
constexpr uint32_t OleColor(int red, int green, int blue) {
    return uint32_t(red & 0xFF) | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF) << 16;
}

// The colour a number stands for; raises 380 for a number that is neither a colour nor a system colour.
QColor ColorFromOle(uint32_t ole);

} // namespace ui
