#pragma once
#include "platform/runtime/Error.h"
#include <functional>

namespace testsupport {

// The number of the error a step raises; 0 when it raises none.
inline int ErrorNumber(const std::function<void()>& step) {
    try {
        step();
    } catch (const platform::Error& e) {
        return e.number;
    }
    return 0;
}

} // namespace testsupport
