#pragma once
// The reminder list: the clients whose next contact date has come. It shows itself only when there is
// someone to list.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include <functional>

namespace db {
class Recordset;
}

class frmReminder : public ui::Form {
    Q_OBJECT
public:
    frmReminder();

    ui::Label Label1;
    ui::ListBox lstReminder;
    ui::CommandButton cmdGo;
    ui::CommandButton cmdChangeDate;
    ui::CommandButton cmdRemove;
    ui::CommandButton cmdCancel;

    // Fills the list from the overdue contact dates.
    void LoadReminders();
    void cmdGo_Click();
    void cmdChangeDate_Click();
    void cmdRemove_Click();

protected:
    void Form_Load() override;

private:
    void ShowOrClose();
    void WithChosenContact(const std::function<void(db::Recordset& contact)>& change);
};
