#pragma once
// The "Warning!" shown before a read-only default template is copied for editing; its tick turns the
// warning off for good (setting TemplateWarning).
#include "platform/ui/CheckBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

class frmWordWarning : public ui::Form {
    Q_OBJECT
public:
    frmWordWarning();

    ui::Label Label1;
    ui::CommandButton cmdOK;
    ui::CheckBox Check1;
    ui::CommandButton Command1; // hidden cancel button without an action: Esc does nothing

    void cmdOK_Click();
    void Check1_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
};
