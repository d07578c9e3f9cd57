#pragma once
// The one rule for numbers read from files of other programs.
#include <cmath>

namespace platform {

// Whether a double read from a file is a number a value holds. An infinity or a NaN, which files of
// other programs may hold, is none: every reader of a source reads it as Null.
inline bool IsNumber(double d) {
    return std::isfinite(d);
}

} // namespace platform
