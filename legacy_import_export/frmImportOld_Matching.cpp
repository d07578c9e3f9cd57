// The matching of source fields to destination fields: the source-field list, the selected fields with
// their destinations, the checks, the duplicate scan and the two special pages.
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "legacy_import_export/frmImportOld.h"
#include "platform/db/Db.h"
#include <map>

void frmImportOld::LoadSourceColumns(int Index) {
    if (Index == 1)
        return;
    FillFromGridColumns();
}

// The selected list is kept, destinations included, while the ticked fields are the same ones in the
// same order; otherwise it is built afresh without destinations.
void frmImportOld::LoadSelectedFields() {
    QStringList ticked;
    for (int i = 0; i < List1.ListCount(); ++i)
        if (List1.Selected(i))
            ticked << List1.List(i);
    QStringList present;
    for (int i = 0; i < lstSelected.ListCount(); ++i)
        present << lstSelected.List(i);
    if (ticked == present)
        return;
    lstSelected.Clear();
    for (const QString& text : ticked) {
        lstSelected.AddItem(text);
        lstSelected.SetItemData(lstSelected.NewIndex(), -1);
    }
}

// Fills the list from the columns of the contacts table when Option1 is set or ForceContacts is
// given, otherwise from the debts table. Entries elsewhere store positions in such a list rather
// than names, so its contents and order give those numbers their meaning.
void frmImportOld::LoadDestinationFields(ui::ComboBox& list, bool ForceContacts) {
    list.Clear();
    const bool contacts = Option1.Value() || ForceContacts;
    platform::TrySilently([&] {
        const core::UserDb database;
        for (const db::FieldDef& f : database->Fields(contacts ? core::table::Contacts : core::table::Debts))
            list.AddItem(f.name);
    });
    // These columns are taken out so that no source field can be assigned to them.
    QStringList removed{core::col::ID, core::col::Paid, core::col::DatePaid, core::col::AmountDue};
    // The test is on Option1 and not on contacts, so a list forced to contacts while Option1 is
    // off keeps this column.
    if (Option1.Value())
        removed << core::col::ContactID;
    // Runs from the end because removing an entry shifts the ones after it, which would make a
    // forward loop skip entries.
    for (int i = list.ListCount() - 1; i >= 0; --i)
        if (removed.contains(list.List(i)))
            list.RemoveItem(i);
}

// Turns the stored position into a field name. An entry without a destination (-1), or one whose
// position lies past the end of the present list, gives an empty string.
QString frmImportOld::DestinationOf(int entry) const {
    const int position = lstSelected.ItemData(entry);
    return position >= 0 && position < cboDBField.ListCount() ? cboDBField.List(position) : QString();
}

void frmImportOld::lstSelected_Click() {
    if (lstSelected.ListIndex() < 0)
        return;
    const int position = lstSelected.ItemData(lstSelected.ListIndex());
    // A stored -1 passes through unchanged and clears the choice in the combo box, as does a
    // position beyond its end.
    cboDBField.SetListIndex(position < cboDBField.ListCount() ? position : -1);
}

void frmImportOld::lstSelected_DblClick() {
    const int entry = lstSelected.ListIndex();
    if (entry < 0 || cboDBField.ListCount() == 0)
        return;
    const int position = lstSelected.ItemData(entry);
    // Steps to the next destination and wraps round. With five fields, -1 becomes 0, 3 becomes 4,
    // and 4 goes back to 0.
    lstSelected.SetItemData(entry, position >= cboDBField.ListCount() - 1 ? 0 : position + 1);
    lstSelected_Click();
}

void frmImportOld::cboDBField_Click() {
    // An empty combo box choice is not stored, so an entry's destination cannot be reset to -1
    // from here.
    if (lstSelected.ListIndex() < 0 || cboDBField.ListIndex() < 0)
        return;
    lstSelected.SetItemData(lstSelected.ListIndex(), cboDBField.ListIndex());
}

bool frmImportOld::AllFieldsHaveDestination() {
    ui::ProgressBar& bar = Progress();
    const int count = lstSelected.ListCount();
    // An empty selection counts as not matched, so it cannot pass this check.
    if (count == 0)
        return false;
    bar.SetValue(0);
    bar.SetMax(count);
    bar.SetVisible(true);
    bool all = true;
    for (int i = 0; i < count; ++i) {
        // The result stays false after the first entry without a destination, while the loop goes
        // on so that the bar runs to its end.
        all = all && lstSelected.ItemData(i) >= 0;
        bar.SetValue(i + 1);
    }
    bar.SetValue(0);
    return all;
}

// Compares by field name through DestinationOf, so an entry with no valid destination satisfies
// none of the four.
bool frmImportOld::RequiredDebtFieldsMapped() {
    for (const QString& name :
         {core::col::ContactID, core::col::DebtAmount, core::col::PaidAmount, core::col::InvoiceNum})
        if (!IsDestinationMapped(name))
            return false;
    return true;
}

bool frmImportOld::IsDestinationMapped(const QString& Name) {
    for (int i = 0; i < lstSelected.ListCount(); ++i)
        if (DestinationOf(i) == Name)
            return true;
    return false;
}

// Compares every pair of entries by stored position. Entries need a destination beforehand,
// because two entries at -1 compare equal. An empty lstDuplicates afterwards means that no
// destination is shared.
void frmImportOld::FindDuplicateDestinations() {
    ui::ProgressBar& bar = Progress();
    bar.SetValue(0);
    // The maximum is kept at 1 or more even when nothing is selected.
    bar.SetMax(std::max(1, lstSelected.ListCount()));
    bar.SetVisible(true);
    lstDuplicates.Clear();
    // Each shared destination with its source texts, in the order they were first met.
    std::vector<std::pair<int, QStringList>> shared;
    const auto record = [&](int destination, const QString& text) {
        auto it =
            std::find_if(shared.begin(), shared.end(), [&](const auto& s) { return s.first == destination; });
        if (it == shared.end())
            it = shared.insert(shared.end(), {destination, {}});
        // With three entries on one destination, the pairs 0-1, 0-2 and 1-2 meet each entry twice,
        // so a text already noted is not added again.
        if (!it->second.contains(text))
            it->second << text;
    };
    const int count = lstSelected.ListCount();
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j)
            if (lstSelected.ItemData(i) == lstSelected.ItemData(j)) {
                record(lstSelected.ItemData(i), lstSelected.List(i));
                record(lstSelected.ItemData(j), lstSelected.List(j));
            }
        bar.SetValue(i + 1);
    }
    if (shared.empty())
        return;
    platform::Step([&] {
        for (const auto& [destination, texts] : shared)
            for (const QString& text : texts) {
                // cmdSpecial_Click splits this row at the separator to get the source text back,
                // so both must use the same " - ".
                lstDuplicates.AddItem(cboDBField.List(destination) + QStringLiteral(" - ") + text);
                lstDuplicates.SetItemData(lstDuplicates.NewIndex(), destination);
            }
    });
    SetCaption(QStringLiteral("Duplicates Found, Cannot Continue"));
    lstDuplicates.SetVisible(true);
}

void frmImportOld::cmdSpecial_Click() {
    Frame2.Move(Image1.Left(), Frame2.Top());
    Frame3.Move(Image1.Left(), Frame3.Top());
    // The page text and the duplicates move right of the page.
    const double right = Frame2.Left() + Frame2.Width() + 60;
    Label1.Move(right, Label1.Top(), ScaleWidth() - right - 60);
    lstDuplicates.Move(right, lstDuplicates.Top(), ScaleWidth() - right - 60);
    LoadDestinationFields(cboField, false);
    LoadDestinationFields(cboContact, true);
    for (auto& o : Option3_)
        o->SetVisible(true);
    cboField.SetVisible(true);
    // The tag picks the page: the contact column leads to the contact matching in Frame3, any
    // other value to Frame2.
    if (cmdSpecial.Tag() == core::col::ContactID) {
        lstContact.Clear();
        for (int i = 0; i < lstDuplicates.ListCount(); ++i) {
            const QString text = lstDuplicates.List(i);
            // Keeps what follows the first separator: in "City - Town" it is found at 4, and the
            // text from 7 on is "Town".
            lstContact.AddItem(text.mid(text.indexOf(QStringLiteral(" - ")) + 3));
            lstContact.SetItemData(lstContact.NewIndex(), -1);
        }
        for (ui::Control* c : std::initializer_list<ui::Control*>{&cboContact, &lstContact, &Label5, &Frame3})
            c->SetVisible(true);
    } else {
        Frame2.SetVisible(true);
    }
    Image1.SetVisible(false);
    // Stays disabled until an option, a field or the completed contact matching enables it again.
    cmdNext0.SetEnabled(false);
}

void frmImportOld::Option3_Click(int Index) {
    // Options 0 and 1 can go on at once; from 2 up a field must also be chosen in cboField.
    const bool needsField = Index >= 2;
    cboField.SetEnabled(needsField);
    WizardStep = 5;
    cmdNext0.SetEnabled(!needsField || cboField.ListIndex() >= 0);
}

void frmImportOld::cboField_Click() {
    cmdNext0.SetEnabled(true);
}

// Lets the wizard go on only when every entry of lstContact has a position in cboContact; the
// first one still at -1 disables the button and ends the check.
void frmImportOld::updateContactPage() {
    for (int i = 0; i < lstContact.ListCount(); ++i)
        if (lstContact.ItemData(i) < 0) {
            cmdNext0.SetEnabled(false);
            return;
        }
    cmdNext0.SetEnabled(true);
    WizardStep = 5;
    Option4_2.SetCaption(QStringLiteral("Add New Contact With Specified Details"));
    Option4_2.SetTag(QStringLiteral("Use DB"));
    Option4_2.SetValue(true);
}

void frmImportOld::lstContact_Click() {
    updateContactPage();
    // An entry still at -1 clears the combo box, so the previous entry's field is not shown for
    // it.
    if (lstContact.ListIndex() >= 0)
        cboContact.SetListIndex(lstContact.ItemData(lstContact.ListIndex()));
}

void frmImportOld::cboContact_Click() {
    if (lstContact.ListIndex() < 0 || cboContact.ListIndex() < 0)
        return;
    lstContact.SetItemData(lstContact.ListIndex(), cboContact.ListIndex());
    // Checked after each assignment, since this one may have been the last still open.
    updateContactPage();
}
