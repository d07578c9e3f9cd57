#pragma once
// The wizard that splits a whole name typed into the first-name field over the name fields of every
// client, by three rules the user sets up: two or more blanks, one blank, and the salutation.
#include "core/NameCorrection.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"

class frmCorrectNameFields : public ui::Form {
    Q_OBJECT
public:
    frmCorrectNameFields();

    ui::Label Label1;
    ui::Frame FraRule1;
    ui::Label lblIf1;
    ui::Label lbl1stSpace;
    ui::ComboBox cboFirstSpace;
    ui::Label Label2;
    ui::ComboBox cboSecondSpace;
    ui::Label Label3;
    ui::ComboBox cboRest;
    ui::Frame FraRule;
    ui::Label Label5;
    ui::Label Label6;
    ui::ComboBox cboBefore;
    ui::Label Label8;
    ui::ComboBox cboAfter;
    ui::Frame fraRule3;
    ui::CheckBox chkDear;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;

    // The lowest list index chosen in neither combo box.
    int16_t FirstFreeIndex(const ui::ComboBox& ComboA, const ui::ComboBox& ComboB) const;
    void cmdOK_Click();
    void cmdCancel_Click();
    void Rule1_Click(ui::ComboBox& clicked, ui::ComboBox& other1, ui::ComboBox& other2);
    void Rule2_Click(ui::ComboBox& clicked, ui::ComboBox& other);

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    void layOut();
    Solvanto_Source::NameRules Rules() const;
    void RunRules();
    void SaveChoices();
};
