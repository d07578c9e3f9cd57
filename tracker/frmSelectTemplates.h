#pragma once
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

class frmSelectTemplates : public ui::Form {
public:
    frmSelectTemplates() : Form(QStringLiteral("frmSelectTemplates"), Kind::MdiChild), cmdOK(this, "&OK") {
        SetCaption(QStringLiteral("Kavo Debt Tracker"));
        lblNotYet.Move(120, 120, 4000, 255);
        cmdOK.Move(120, 480, 1215, 375);
        cmdOK.SetEnabled(false);
    }

    ui::Label lblNotYet{this, QStringLiteral("Not yet available")};
    ui::CommandButton cmdOK;
};
