#pragma once
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TextBox.h"

class frmTemplateSetup : public ui::Form {
public:
    frmTemplateSetup();

    ui::ListBox lstTemplatesView;
    ui::ListView ListView1;
    ui::TextBox txtFilename;
    ui::Label lblRange;
    ui::CommandButton cmdSave;
    ui::CommandButton cmdNew;
    ui::CommandButton cmdBrowse;
    ui::CommandButton cmdView;
    ui::CommandButton cmdDefDelete;

    void lstTemplatesView_DragDrop(ui::Control& Source, float X, float Y);
    void txtFilename_DragDrop(ui::Control& Source, float X, float Y);
    void cmdView_MouseUp(int Button, int Shift, float X, float Y);
    void DoGetTheSettings();
};

class frmChangeRange : public ui::Form {
public:
    frmChangeRange() : Form(QStringLiteral("frmChangeRange")) {
        SetCaption(QStringLiteral("Change Min & Max Ranges"));
    }
};
