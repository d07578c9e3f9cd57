#pragma once
// The modal "Change Min & Max Ranges" dialog: the lowest day either day-range slider offers and the
// top of the day-end slider, kept in the first row of Settings at least ten days apart.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/UpDown.h"

class frmChangeRange : public ui::Form {
    Q_OBJECT
public:
    frmChangeRange();

    ui::Label& Label1(int i) { return i == 0 ? Label1_0_ : Label1_1_; }
    ui::TextBox txtMin;
    ui::UpDown UpDown1;
    ui::TextBox txtMax;
    ui::UpDown UpDown2;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    void txtMin_LostFocus();
    void txtMax_LostFocus();
    void UpDown1_Change();

protected:
    void Form_Load() override;

private:
    ui::Label Label1_0_;
    ui::Label Label1_1_;
};
