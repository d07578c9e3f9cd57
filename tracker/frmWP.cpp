#include "tracker/frmWP.h"
#include "core/Frame.h"

frmWP::frmWP() : Form(QStringLiteral("frmWP")) {
    setWindowFlag(Qt::Tool);
}

// Without a frame the program is ending anyway.
void frmWP::Form_QueryUnload(int& cancel, int /*mode*/) {
    if (!core::TheFrame() || core::TheFrame()->IsEnding())
        return;
    cancel = 1;
    Hide();
}
