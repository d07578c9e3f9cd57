#pragma once
// The modal "Select Templates" dialog: ticks the templates that serve the identifier chosen in the
// template set-up window, and on OK writes that identifier into, or out of, every template's list.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"

class frmIDTemplates : public ui::Form {
    Q_OBJECT
public:
    frmIDTemplates();

    ui::Label Label1;
    ui::ListBox List1;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;

    void CheckAssignedTemplates();
    // The list with the quoted identifier added (exact comparison); blanks around the result removed.
    static QString AddIdentifier(const QString& list, const QString& identifier);
    // The list without its first quoted identifier and the character after it, double commas and
    // commas at either end taken out.
    static QString RemoveIdentifier(const QString& list, const QString& identifier);

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    QString identifier() const;
    // Writes the ticks into every template's identifier list: `chosen` in it when ticked, else not.
    void storeTicks(const QString& chosen);
};
