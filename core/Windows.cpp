#include "core/Windows.h"
#include <cassert>

namespace core {

namespace {
// Set during static initialisation by the frame, so a plain pointer, never an object with a constructor.
Windows* installed = nullptr;
} // namespace

Windows& TheWindows() {
    assert(installed && "the frame installs the windows before anything asks for them");
    return *installed;
}

void InstallWindows(Windows* windows) {
    installed = windows;
}

} // namespace core
