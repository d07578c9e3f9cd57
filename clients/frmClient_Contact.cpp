// The client page: the name rule, New, Save, Delete and the two Cancel buttons.
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "clients/frmClientDetails.h"
#include "core/ColumnLimits.h"
#include "core/Columns.h"
#include "core/Contacts.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Removal.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <optional>

using platform::Step;

void frmClient::txtFirstName_Change() {
    // Dear follows the first name on every run, so a Dear typed earlier is replaced when this
    // handler runs again. Code that fills both boxes has to set Dear last.
    txtDear.SetText(txtFirstName.Text());
    cmdSaveNew.SetEnabled(!txtFirstName.Text().isEmpty() && !txtLastName.Text().isEmpty() &&
                          !txtCompany.Text().isEmpty());
}

void frmClient::cmdNew_Click() {
    ui::Get<frmClientDetails>().Show(ui::vbModal);
}

void frmClient::cmdCancel_Click(int Index) {
    Step([&] {
        // Button 1 only returns to page 0 by choosing its option button; the other one closes the
        // window.
        if (Index == 1)
            Option1(0).SetValue(true);
        else
            Unload();
    });
}

std::vector<Solvanto_Source::BoxColumn> frmClient::ClientBoxes() {
    // cmdSaveNew_Click uses this table both for the length check and for writing the row, so a box
    // added here is checked and saved without further code. The identifier is a combo box and is
    // written separately.
    return {
        {&txtFirstName, core::col::FirstName, QStringLiteral("First Name")},
        {&txtLastName, core::col::LastName, QStringLiteral("Last Name")},
        {&txtDear, core::col::Dear, QStringLiteral("Dear")},
        {&txtTitle, core::col::Title, QStringLiteral("Title")},
        {&txtCompany, core::col::CompanyName, QStringLiteral("Company")},
        {&txtAddress, core::col::Address, QStringLiteral("Address")},
        {&txtState, core::col::StateOrProvince, QStringLiteral("State")},
        {&txtCountry, core::col::Country, QStringLiteral("Country")},
        {&txtPhone, core::col::WorkPhone, QStringLiteral("Phone Number")},
        {&txtFax, core::col::FaxNumber, QStringLiteral("Fax Number")},
        {&txtCity, core::col::City, QStringLiteral("City")},
        {&txtPostCode, core::col::PostalCode, QStringLiteral("Post Code")},
    };
}

void frmClient::cmdSaveNew_Click() {
    // A text too long for its column is named before anything is stored; the edits stay.
    if (!Solvanto_Source::TextsFit(ClientBoxes()))
        return;
    ThreeD::BusyPointer();
    SetDataChanged(false);
    // Held in an optional so that the database can be opened inside a Step and still outlive it.
    // It is declared before the recordset, which is therefore destroyed first.
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> row;
    bool added = false;
    int32_t contactId = 0;
    Step([&] { database.emplace(); });
    if (!database) {
        ThreeD::DefaultPointer();
        return;
    }
    Step([&] {
        const int chosen = cboClient(1).ListIndex();
        // With no entry chosen the key is -1. A lookup that finds no row then turns the save into
        // an addition in the next step.
        const int32_t who = chosen == -1 ? -1 : cboClient(1).ItemData(chosen);
        row = core::OpenContact(**database, who);
    });
    Step([&] {
        // EOF and BOF are both true only for an empty recordset, so the test separates a new
        // client from an existing one. The result also tells UpdateClientEntries whether to add
        // entries or change them.
        added = row->EOF_() && row->BOF();
        added ? row->AddNew() : row->Edit();
    });
    // A Step for each field means that one value the row refuses does not keep the others from
    // being set.
    for (const Solvanto_Source::BoxColumn& b : ClientBoxes())
        Step([&] { row->SetField(b.column, b.box->Text()); });
    Step([&] { row->SetField(core::col::Identifier, vb::Trim(cboIdentifier.Text())); });
    // The key is taken while the row is still current, before Update. If reading it or updating
    // fails, stored is false and the client lists keep their old entries.
    const bool stored = Step([&] {
        contactId = vb::CLng(row->Field(core::col::ContactID));
        row->Update();
    });
    Step([this] {
        // Text without a chosen entry was typed, not picked, so the identifier list is loaded
        // again after the row that may have introduced it was written.
        if (cboIdentifier.ListIndex() == -1 && !cboIdentifier.Text().isEmpty())
            Solvanto_Source::LoadIdentifierList(cboIdentifier, FrameProgressBar());
    });
    if (stored)
        UpdateClientEntries(added, contactId);
    // Reads the chosen client back from the database. When an addition leaves no entry chosen, the
    // same call empties the page instead.
    Step([this] { cboClient_Click(1); });
    ThreeD::DefaultPointer();
}

// An edited client's entries take its new text; an added one gets new entries, not chosen.
void frmClient::UpdateClientEntries(bool added, int32_t contactId) {
    const QString text = ClientEntryText(txtFirstName.Text(), txtLastName.Text(), txtCompany.Text());
    for (int i = 0; i < 2; ++i) {
        Step([&] {
            ui::ComboBox& combo = cboClient(i);
            if (added) {
                Solvanto_Source::AddListItem(combo, text, contactId);
            } else if (combo.ListIndex() != -1) {
                // While the flag is up cboClient_Change returns at once, so replacing the entry's
                // text cannot pass for typing, which would copy the text across and reset the
                // controls.
                core::IgnoreChange = true;
                combo.SetList(combo.ListIndex(), text);
                core::IgnoreChange = false;
            }
        });
        ui::DoEvents();
    }
}

void frmClient::cmdDelete_Click() {
    const int page = PageIndex();
    ui::ComboBox& combo = cboClient(page);
    if (combo.ListCount() == 0)
        return;
    // The name is kept before the removal because both the question and the message for a client
    // that was not found need it.
    const QString name = combo.Text();
    msg::ShowMessage(QStringLiteral("Are You Sure You Want to Remove '") + name +
                         QStringLiteral("' from the database?"),
                     ui::vbYesNo + ui::vbQuestion, core::AppTitle);
    if (core::MsgResult != ui::vbYes) {
        ThreeD::DefaultPointer();
        return;
    }
    ThreeD::BusyPointer();
    int32_t who = 0;
    // Without a key nothing is removed. The debt list is cleared and OpenWindow runs in either
    // case.
    if (Step([&] { who = ClientKey(page); }))
        DeleteClientRows(who, name);
    Step([this] { lstDebts.Clear(); });
    OpenWindow();
    ThreeD::DefaultPointer();
}

void frmClient::DeleteClientRows(int32_t who, const QString& name) {
    Step([&] {
        const core::UserDb database;
        if (core::RemoveClient(*database, who) == core::Removal::NotFound)
            msg::ShowMessage(QStringLiteral("Unable to Find '") + name + QStringLiteral("'!"), ui::vbCritical,
                             core::AppTitle);
    });
}
