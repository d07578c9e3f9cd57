#pragma once
// Error numbers and texts of the old controls.
#include "platform/runtime/Error.h"

namespace ui {

namespace ctlerr {
constexpr int InvalidPropertyValue = 380;
constexpr int InvalidArrayIndex = 381;
constexpr int TextReadOnly = 383;
constexpr int InvalidPicture = 481;
constexpr int IndexOutOfBounds = 35600;
constexpr int ElementNotFound = 35601;
constexpr int KeyNotUnique = 35602;
constexpr int ImageListNotSet = 35613;
constexpr int DateOutOfRange = 35773;
} // namespace ctlerr

// Raises the error with the old control's text for its number (runtime numbers keep the runtime's text).
[[noreturn]] void RaiseControlError(int number);

} // namespace ui
