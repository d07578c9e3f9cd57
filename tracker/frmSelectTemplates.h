#pragma once
// The first screen of the debt tracker: the user picks an identifier group and ticks the actions to
// work with. A hidden master list holds every action with the whole choice; the visible list shows the
// actions of the chosen group, and each of its ticks is mirrored into the master list. OK hands the
// choice on to the debtor window, which reads the master list and the group.
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"

class frmSelectTemplates : public ui::Form {
public:
    frmSelectTemplates();

    ui::ListBox lstTemplates; // every action, hidden; its ticks are the choice
    ui::ListBox List1;        // the actions of the chosen group, laid over the master list
    ui::ComboBox cboIdentifiers;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;
    ui::CommandButton cmdSetup;
    ui::CommandButton cmdAll;
    ui::CommandButton cmdNone;
    ui::Label lblInfo;
    ui::Label lblDelmin;

    // The group combo's first two entries, with their item data.
    static constexpr int GeneralGroup = 0;
    static constexpr int AllGroup = 1;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;

private:
    void loadChoices();
    void cboIdentifiers_Click();
    void List1_ItemCheck(int Item);
    void lstTemplates_ItemCheck(int Item);
    void copyTickedToList();
    void tickAll(bool ticked);
    void cmdOK_Click();
    void cmdSetup_Click();
    void enableAll();
};
