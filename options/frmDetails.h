#pragma once
// The sender details that collection letters carry, kept in six settings.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBox.h"
#include <array>

class frmDetails : public ui::Form {
    Q_OBJECT
public:
    frmDetails();

    ui::TextBox txtYourName;
    ui::TextBox txtYourTitle;
    ui::TextBox txtYourCompany;
    ui::TextBox txtYourCompanyAddress;
    ui::TextBox txtYourCompanyState;
    ui::TextBox txtYourCompanyPCode;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;

private:
    struct Field {
        ui::TextBox* box;
        const char* key;
        const char* fallbackKey; // a setting whose value stands in while the key is missing
    };
    std::array<Field, 6> Fields();

    std::vector<std::unique_ptr<ui::Label>> labels_;
};
