#include "options/frmReminder.h"
#include "core/Columns.h"
#include "core/Contacts.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Placement.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "core/Windows.h"
#include "core/frmSelectDate.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/TextBox.h"
#include <optional>

namespace {

using platform::Step;

// A missing part of a name contributes nothing.
QString NameText(const platform::Value& v) {
    return v.isNull() ? QString() : vb::CStr(v);
}

// A company in company focus, else the person; a missing part leaves its blank, so a contact without a
// company is still listed when it is due.
QString EntryText(const db::Recordset& row, bool companyFocus) {
    if (companyFocus)
        return NameText(row.Field(core::col::CompanyName));
    return NameText(row.Field(core::col::FirstName)) + QLatin1Char(' ') +
           NameText(row.Field(core::col::LastName));
}

bool CompanyFocus() {
    return !core::PersonFocus();
}

} // namespace

frmReminder::frmReminder()
    : Form(QStringLiteral("frmReminder")),
      Label1(this, "The Following is a list of Clients who you have not yet contacted!"), lstReminder(this),
      cmdGo(this, "&Goto Client"), cmdChangeDate(this, "&Change Date"),
      cmdRemove(this, "&Erase Reminder Date"), cmdCancel(this, "&Close") {
    SetFixedDialog();
    SetCaption(QStringLiteral("Reminder"));
    SetWidth(6900);
    SetHeight(3900);
    Label1.Move(120, 120, 6540, 300);
    Label1.SetAlignment(ui::vbCenter);
    Label1.SetFont(QFont(QStringLiteral("MS Sans Serif")));
    Label1.SetFontSize(9.75);
    Label1.SetFontBold(true);
    lstReminder.Move(120, 540, 4455, 2760);
    cmdGo.Move(4740, 540, 1935, 375);
    cmdGo.SetDefault(true);
    cmdChangeDate.Move(4740, 1020, 1935, 375);
    cmdRemove.Move(4740, 1500, 1935, 375);
    cmdCancel.Move(4740, 1980, 1935, 375);
    cmdCancel.SetCancel(true);
    cmdGo.Click = [this] { cmdGo_Click(); };
    lstReminder.DblClick = [this] { cmdGo.Press(); };
    cmdChangeDate.Click = [this] { cmdChangeDate_Click(); };
    cmdRemove.Click = [this] { cmdRemove_Click(); };
    cmdCancel.Click = [this] { Unload(); };
}

void frmReminder::Form_Load() {
    ShowOrClose();
}

// The window stays only while someone is listed.
void frmReminder::ShowOrClose() {
    LoadReminders();
    if (lstReminder.ListCount() == 0) {
        Unload();
        return;
    }
    lstReminder.SetListIndex(0);
    if (core::Frame* frame = core::TheFrame())
        ThreeD::CenterInParent(frame->Window(), *this);
}

void frmReminder::LoadReminders() {
    ThreeD::BusyPointer();
    Solvanto_Source::SetStatusText(QStringLiteral("Checking for Reminders..."));
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> due;
    Step([&] { database.emplace(); });
    if (database)
        Step([&] { due = (*database)->QueryDefs(QStringLiteral("qGetOverdueDates"))->OpenRecordset(); });
    lstReminder.Clear();
    for (bool more = bool(due); more && !due->EOF_();) {
        Step([&] {
            lstReminder.AddItem(EntryText(*due, CompanyFocus()));
            lstReminder.SetItemData(lstReminder.NewIndex(), due->Field(core::col::ContactID).toLong());
        });
        more = Step([&] { due->MoveNext(); });
    }
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
}

// Opens the contact in the client database; its date stays, so it is listed again at the next start.
void frmReminder::cmdGo_Click() {
    const int index = lstReminder.ListIndex();
    if (index < 0)
        return;
    const int32_t contactId = lstReminder.ItemData(index);
    Step([&] { core::TheWindows().ShowContact(contactId); });
    lstReminder.RemoveItem(index);
    if (lstReminder.ListCount() > 0)
        lstReminder.SetListIndex(0);
    else
        Unload();
}

// Moves the chosen contact's next contact date with the date dialog; Cancel there writes nothing.
void frmReminder::cmdChangeDate_Click() {
    WithChosenContact([this](db::Recordset& contact) {
        SetTag(QString());
        const platform::Value next = contact.Field(core::col::NextDate);
        const QString answer = frmSelectDate::Ask(*this, next.isNull() ? QString() : next.toString());
        if (answer.isEmpty())
            return;
        contact.Edit();
        // The answer is short-date text: read it the regional way and store the date itself.
        core::SetNextContactDate(contact, platform::Value(vb::CDate(platform::Value(answer))));
        contact.Update();
    });
}

// Clears the chosen contact's next contact date; the contact and its debts stay.
void frmReminder::cmdRemove_Click() {
    WithChosenContact([](db::Recordset& contact) {
        contact.Edit();
        core::SetNextContactDate(contact, platform::Value());
        contact.Update();
    });
}

// Changes the chosen contact's row, then lists again: a contact no longer due drops out.
void frmReminder::WithChosenContact(const std::function<void(db::Recordset& contact)>& change) {
    ThreeD::BusyPointer();
    const int index = lstReminder.ListIndex();
    if (index >= 0) {
        Step([&] {
            const core::UserDb database;
            const auto contact = core::OpenContact(*database, lstReminder.ItemData(index));
            if (!contact->EOF_())
                change(*contact);
        });
    }
    ShowOrClose();
    ThreeD::DefaultPointer();
}
