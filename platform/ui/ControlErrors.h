#pragma once
// Error numbers and texts of the old controls.
#include "platform/runtime/Error.h"

namespace ui {

namespace ctlerr {
using platform::err::DateOutOfRange;
using platform::err::ImageListNotSet;
using platform::err::IndexOutOfBounds;
using platform::err::InvalidArrayIndex;
using platform::err::InvalidPicture;
using platform::err::InvalidPropertyValue;
using platform::err::TextReadOnly;
inline constexpr int ElementNotFound = platform::err::TreeMissingParent;
inline constexpr int KeyNotUnique = platform::err::TreeDuplicateKey;
} // namespace ctlerr

// Raises the error with the old control's text for its number (runtime numbers keep the runtime's text).
[[noreturn]] void RaiseControlError(int number);

} // namespace ui
