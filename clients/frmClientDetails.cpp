/*
 * Collects a first name, last name and company in a dialog, adds them as one contacts row and
 * enters the new client in both lists of an open frmClient. Loading limits the boxes to their
 * columns and centres the dialog; later changes to the boxes decide whether OK is enabled. OK
 * checks the lengths, stores the row, lists it and unloads, in that order, because the list
 * entries carry the key that storing yields. The boxes are read again for the listing, so they
 * must keep their text until then.
 */
#include "clients/frmClientDetails.h"
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "core/ColumnLimits.h"
#include "core/Columns.h"
#include "core/ListRecord.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"

using platform::Step;

frmClientDetails::frmClientDetails()
    : ui::Form(QStringLiteral("frmClientDetails")),
      Label2(this, QStringLiteral("Enter the details of the new client")),
      Label1(this, QStringLiteral("First Name:")), txtFirst(this), Label3(this, QStringLiteral("Last Name:")),
      txtLast(this), Label4(this, QStringLiteral("Company Name:")), txtCompany(this),
      cmdOK(this, QStringLiteral("&OK")), cmdCancel(this, QStringLiteral("&Cancel")) {
    SetCaption(QStringLiteral("Enter Client Details"));
    SetFixedDialog();
    SetWidth(3285);
    SetHeight(3285);
    Label2.Move(120, 120, 2955, 255);
    Label2.SetBorderStyle(1);
    Label2.SetAlignment(ui::vbCenter);
    Label1.Move(120, 480, 2955, 225);
    txtFirst.Move(120, 720, 2955, 285);
    Label3.Move(120, 1080, 2955, 225);
    txtLast.Move(120, 1320, 2955, 285);
    Label4.Move(120, 1680, 2955, 225);
    txtCompany.Move(120, 1920, 2955, 285);
    cmdOK.Move(120, 2400, 1395, 375);
    cmdCancel.Move(1680, 2400, 1395, 375);
    cmdOK.SetDefault(true);
    cmdOK.SetEnabled(false);
    cmdCancel.SetCancel(true);
    // OK depends on the three boxes together, so they share one handler whichever of them was
    // edited.
    txtFirst.Change = [this] { txtCompany_Change(); };
    txtLast.Change = [this] { txtCompany_Change(); };
    txtCompany.Change = [this] { txtCompany_Change(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

// Centred on the client database, which opens it.
std::vector<Solvanto_Source::BoxColumn> frmClientDetails::Boxes() {
    return {{&txtFirst, core::col::FirstName, QStringLiteral("First Name")},
            {&txtLast, core::col::LastName, QStringLiteral("Last Name")},
            {&txtCompany, core::col::CompanyName, QStringLiteral("Company Name")}};
}

void frmClientDetails::Form_Load() {
    Solvanto_Source::LimitToColumns(core::table::Contacts, Boxes());
    if (!ui::IsLoaded<frmClient>())
        return;
    const frmClient& owner = ui::Get<frmClient>();
    // The owner's centre in screen coordinates, less half the dialog's own size, gives the top
    // left corner that move expects. With the centre at (800, 500) and a dialog 200 pixels square,
    // whose own centre is (99, 99), the corner goes to (701, 401).
    move(owner.mapToGlobal(owner.rect().center()) - rect().center());
}

void frmClientDetails::txtCompany_Change() {
    cmdOK.SetEnabled(!txtFirst.Text().isEmpty() && !txtLast.Text().isEmpty() && !txtCompany.Text().isEmpty());
}

void frmClientDetails::cmdOK_Click() {
    // A text too long for its column is named, and the dialog stays open with everything typed.
    if (!Solvanto_Source::TextsFit(Boxes()))
        return;
    ThreeD::BusyPointer();
    const int32_t contactId = StoreNewClient();
    // A client that was not stored is not listed: its entry would stand for no row.
    if (contactId != 0)
        ListNewClient(contactId);
    Step([this] { Unload(); });
    ThreeD::DefaultPointer();
}

int32_t frmClientDetails::StoreNewClient() {
    int32_t contactId = 0;
    Step([&] {
        core::UserDb database;
        auto contacts = database->OpenRecordset(core::table::Contacts);
        contacts->AddNew();
        // The key is read from the new row between AddNew and Update, while that row is the
        // current one.
        const int32_t id = vb::CLng(contacts->Field(core::col::ContactID));
        contacts->SetField(core::col::FirstName, txtFirst.Text());
        contacts->SetField(core::col::LastName, txtLast.Text());
        contacts->SetField(core::col::CompanyName, txtCompany.Text());
        contacts->Update();
        // Set only once Update has returned, so a failure anywhere in the step leaves the 0 that
        // cmdOK_Click takes as not stored.
        contactId = id;
    });
    return contactId;
}

void frmClientDetails::ListNewClient(int32_t contactId) {
    if (!ui::IsLoaded<frmClient>())
        return;
    frmClient& client = ui::Get<frmClient>();
    const QString text = ClientEntryText(txtFirst.Text(), txtLast.Text(), txtCompany.Text());
    for (int i = 0; i < 2; ++i)
        Step([&] { Solvanto_Source::AddListItem(client.cboClient(i), text, contactId); });
    Step([&] {
        // The entry is looked up by its key, not assumed to be last. Choosing it changes the
        // list's choice, which runs cboClient_Click(1) and loads the new client.
        client.cboClient(1).SetListIndex(Solvanto_Source::FindItemData(client.cboClient(1), contactId));
    });
}

void frmClientDetails::cmdCancel_Click() {
    Unload();
}
