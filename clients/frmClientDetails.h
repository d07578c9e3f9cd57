#pragma once
#include "core/ColumnLimits.h"
// The small dialog in which the user enters a new client: first name, last name and company. OK
// stores the client, lists it in both client lists of the client database and loads it there.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBox.h"

class frmClientDetails : public ui::Form {
    Q_OBJECT
public:
    frmClientDetails();

    ui::Label Label2;
    ui::Label Label1;
    ui::TextBox txtFirst;
    ui::Label Label3;
    ui::TextBox txtLast;
    ui::Label Label4;
    ui::TextBox txtCompany;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;

    void cmdOK_Click();
    void cmdCancel_Click();
    void txtCompany_Change();

protected:
    void Form_Load() override;

private:
    std::vector<Solvanto_Source::BoxColumn> Boxes();
    // Stores the new row; its ContactID, or 0 when it could not be stored.
    int32_t StoreNewClient();
    void ListNewClient(int32_t contactId);
};
