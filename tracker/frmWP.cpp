#include "tracker/frmWP.h"
#include "frame/MDI.h"

frmWP::frmWP() : Form(QStringLiteral("frmWP")) {
    setWindowFlag(Qt::Tool);
}

// Without a frame the program is ending anyway.
void frmWP::Form_QueryUnload(int& cancel, int /*mode*/) {
    if (!ui::IsLoaded<MDI>() || ui::Get<MDI>().Ending)
        return;
    cancel = 1;
    Hide();
}
