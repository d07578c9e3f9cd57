#include "import/frmImport.h"
#include "core/Frame.h"

namespace {
void ReopenStartWindow() {
    platform::TrySilently([] {
        if (core::Frame* frame = core::TheFrame())
            frame->ShowStartWindow(false);
    });
}
} // namespace

frmImport::frmImport()
    : Form(QStringLiteral("frmImport"), Kind::MdiChild),
      lblNotYet(this, QStringLiteral("Not yet available")) {
    SetCaption(QStringLiteral("Import Wizard"));
    lblNotYet.Move(120, 120, 4000, 255);
}

void frmImport::Form_Unload(int& /*cancel*/) {
    ReopenStartWindow();
}

frmImportXA::frmImportXA()
    : Form(QStringLiteral("frmImportXA")), lblNotYet(this, QStringLiteral("Not yet available")) {
    SetCaption(QStringLiteral("Xantala Import Wizard"));
    lblNotYet.Move(120, 120, 4000, 255);
}

void frmImportXA::Form_Unload(int& /*cancel*/) {
    ReopenStartWindow();
}
