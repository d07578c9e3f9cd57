#pragma once
// The table picker: a list of names to choose one from. The caller fills the list (item data = what
// the answer stands for), sets the caption and the label and shows it modally; the answer is the chosen
// entry's item data as text in the tag of the window `ReplyTo`, or "-2" for Cancel.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"

class frmMultiClients : public ui::Form {
    Q_OBJECT
public:
    frmMultiClients();

    ui::Label Label1;
    ui::ListBox List1;
    ui::CommandButton Command1;
    ui::CommandButton Command2;

    // The window that receives the answer in its tag.
    ui::Form* ReplyTo = nullptr;

    void Command1_Click();
    void Command2_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;

private:
    void reply(const QString& answer);
};
