#include "core/Frame.h"

namespace core {

namespace {
Frame* installed = nullptr;
}

Frame* TheFrame() {
    return installed;
}

void InstallFrame(Frame* frame) {
    installed = frame;
}

bool PersonFocus() {
    return installed && installed->PersonFocus();
}

ui::ProgressBar* FrameProgressBar() {
    return installed ? &installed->ProgressBar() : nullptr;
}

} // namespace core
