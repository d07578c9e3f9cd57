#include "tracker/frmDebtors.h"
#include "core/Frame.h"

frmDebtors::frmDebtors()
    : Form(QStringLiteral("frmDebtors"), Kind::MdiChild), lstDebtors(this, ui::vbListBoxCheckbox),
      cmdMergeOne(this, QStringLiteral("&Merge This Action")),
      cmdOK(this, QStringLiteral("&Merge All Actions")), cmdSelectNone(this, QStringLiteral("Select &None")),
      cmdCancel(this, QStringLiteral("&Cancel")) {
    SetCaption(QStringLiteral("Select The Debtors to Mail Merge With"));
    lstDebtors.Move(120, 120, 4800, 3000);
    cmdMergeOne.Move(120, 3240, 1800, 375);
    cmdOK.Move(2040, 3240, 1800, 375);
    cmdSelectNone.Move(3960, 3240, 1215, 375);
    cmdCancel.Move(5280, 3240, 1215, 375);
    cmdSelectNone.Click = [this] {
        for (int i = 0; i < lstDebtors.ListCount(); ++i)
            lstDebtors.SetSelected(i, false);
    };
    cmdCancel.Click = [] {
        if (core::Frame* frame = core::TheFrame())
            frame->CloseActiveChild();
    };
}
