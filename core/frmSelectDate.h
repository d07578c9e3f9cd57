#pragma once
// The program's one date picker: a month calendar with month and year boxes. The starting date goes in
// through the dialog's tag ("" for today); the answer goes back into the tag of the window that opened
// it: the chosen date as short-date text after OK, "" after Cancel. Bold month and year boxes mark
// that they show the month and year of the starting date.
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/MonthView.h"
#include <QPointer>

class frmSelectDate : public ui::Form {
    Q_OBJECT
public:
    frmSelectDate();

    // Opens the dialog modally over `owner` on `startDate` ("dd/mm/yyyy", short-date text, or "" for
    // today) and returns the answer, which is also left in the owner's tag.
    static QString Ask(ui::Form& owner, const QString& startDate);
    // The window whose tag receives the answer, and on which the dialog is centred.
    void SetOwner(ui::Form& owner);

    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;
    ui::CommandButton cmdToday;
    ui::ComboBox cboMonth;
    ui::ComboBox cboYear;
    ui::MonthView Calendar1;
    ui::CheckBox chkHold;

    void FillMonthYear();
    void SyncCombos();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdToday_Click();
    void cboMonth_Click();
    void cboYear_Click();
    void Calendar1_DateClick();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int mode) override;
    void Form_Unload(int& cancel) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void layOut();
    void wire();
    void openOnStartDate();
    void selectYearOfCalendar();
    void centreOnOwner();
    QString calendarText() const;

    QPointer<ui::Form> owner_;
};
