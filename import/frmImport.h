#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

class frmImport : public ui::Form {
public:
    frmImport();

    ui::Label lblNotYet;

protected:
    void Form_Unload(int& cancel) override;
};

class frmImportXA : public ui::Form {
public:
    frmImportXA();

    ui::Label lblNotYet;

protected:
    void Form_Unload(int& cancel) override;
};
