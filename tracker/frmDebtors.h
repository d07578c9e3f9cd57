#pragma once
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

class frmDebtors : public ui::Form {
public:
    frmDebtors();

    ui::ListBox lstDebtors;
    ui::CommandButton cmdMergeOne;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdSelectNone;
    ui::CommandButton cmdCancel;
};
