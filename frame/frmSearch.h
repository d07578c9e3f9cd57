#pragma once
// The search window: the user types or picks a person (or a company) and is shown the companies of
// that person (or the persons of that company); OK opens the chosen one in the client database.
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Timer.h"

class frmSearch : public ui::Form {
    Q_OBJECT
public:
    frmSearch();

    // While set, the search run, the text-change handling and the activation do nothing.
    bool Busy = false;

    ui::Label Label1;
    ui::ComboBox cboSearch;
    ui::Label Label2;
    ui::ListBox lstPersons;
    ui::Label Label3;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;
    ui::Timer Timer1; // the search timer
    ui::Timer Timer2; // the completion timer

    void EnableControls(bool Enabled);
    void cboSearch_Change();
    void cboSearch_Click();
    void cboSearch_KeyDown(int& KeyCode, int Shift);
    void cboSearch_KeyPress(int& KeyAscii);
    void cboSearch_KeyUp();
    void cboSearch_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The search run for the text of the search box.
    void Timer1_Timer();
    void Timer2_Timer();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    bool CompanyMode() const;
    void FillSearchBox();
    void SearchFor(const QString& text);
    void OpenChosenInClientDatabase();

private:
    QString searched_; // the text the results are for
};
