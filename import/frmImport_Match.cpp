// The import window's matching: the list of the user database's fields, the choice of a source column
// for each, the sample of that column, and the check before an import.
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "import/ImportRun.h"
#include "import/frmImport.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <optional>

using platform::Step;
using platform::TrySilently;

namespace {

// Fields no import fills: the keys, the paid state, what is due, and the contact's Address and
// WorkExtension.
const QStringList NotListed = {core::col::ID,       core::col::Paid,           core::col::AmountDue,
                               core::col::DatePaid, core::col::DebtDateBackup, core::col::ContactID,
                               core::col::Address,  core::col::WorkExtension};

// How many sample values the grid shows.
constexpr int SampleRows = 24;

} // namespace

// Lists the fields of one table as rows to be matched. With clear the list starts anew; without it
// an empty row is added first, which separates this table from the one listed before. If the table
// cannot be read, fields stays empty and no field rows are added.
void frmImport::FillMatchList(ui::ListView& list, const QString& table, bool clear) {
    ThreeD::BusyPointer();
    std::optional<core::UserDb> database;
    Step([&] { database.emplace(); });
    std::vector<db::FieldDef> fields;
    if (database)
        Step([&] { fields = (*database)->Fields(table); });
    Step([&] {
        if (clear)
            list.ListItems().Clear();
        else
            list.ListItems().Add();
    });
    // The prefix keeps the keys of two tables apart in one list: position 3 gives "True3" for the
    // contacts table and "False3" for another.
    const QString keyHead = table == core::table::Contacts ? QStringLiteral("True") : QStringLiteral("False");
    for (const db::FieldDef& field : fields) {
        if (NotListed.contains(field.name, Qt::CaseInsensitive))
            continue;
        Step([&] {
            ui::ListItem& row = list.ListItems().Add(keyHead + QString::number(field.position), field.name);
            // "0" means listed but unmatched. The separator row gets no tag, and that is how
            // lstMatch_ItemClick recognises it.
            row.SetTag(QStringLiteral("0"));
        });
    }
    ThreeD::DefaultPointer();
}

void frmImport::lstMatch_ItemClick(ui::ListItem* item) {
    if (!item)
        return;
    if (item->Tag().isEmpty()) {
        TrySilently([this] { cboView.SetEnabled(false); });
        TrySilently([this] { F1Book1.SetVisible(false); });
        return;
    }
    TrySilently([&] {
        cboView.SetEnabled(true);
        // A tag can come from a definition saved for a source with more columns. With 5 entries
        // the valid indexes are 0 to 4, so a tag of 7 falls back to 0, unmatched.
        if (item->Tag().toInt() > cboView.ListCount() - 1)
            item->SetTag(QStringLiteral("0"));
        const int index = item->Tag().toInt();
        // Nothing is set when the index is already right, so a refresh of the row cannot rest on
        // the combo's own event; unmatchAll and matchSavedRows call UpdateSelectedMatch
        // themselves.
        if (cboView.ListIndex() != index)
            cboView.SetListIndex(index);
    });
}

void frmImport::cboView_Click() {
    TrySilently([this] {
        if (ui::ListItem* row = lstMatch.SelectedItem())
            row->SetTag(QString::number(cboView.ListIndex()));
    });
    TrySilently([this] { F1Book1.ClearCols(1, 1); });
    const sources::Recordset* rs = Data1.Recordset();
    // Stays -1 for entry 0, for a missing source and for a name the source does not have; the grid
    // is then hidden and the row refreshed without a sample.
    int field = -1;
    if (rs && cboView.ListIndex() > 0)
        for (const sources::FieldDef& f : rs->Fields())
            if (f.name == cboView.Text())
                field = f.position;
    if (field < 0) {
        TrySilently([this] { F1Book1.SetVisible(false); });
        TrySilently([this] { UpdateSelectedMatch(); });
        return;
    }
    ThreeD::BusyPointer();
    TrySilently([this] { F1Book1.SetVisible(true); });
    // Must run before UpdateSelectedMatch, which copies the first sample cell into the row.
    TrySilently([&] { fillSampleFrom(field); });
    TrySilently([this] { cboView.SetFocus(); });
    TrySilently([this] { UpdateSelectedMatch(); });
    ThreeD::DefaultPointer();
}

// The first non-empty values of the column, numbers as whole numbers; the walk ends at the last row.
void frmImport::fillSampleFrom(int field) {
    // The caller has already found a recordset and a valid position; neither is tested here.
    sources::Recordset& rs = *Data1.Recordset();
    if (rs.RecordCount() == 0)
        return;
    rs.MoveFirst();
    int row = 1;
    while (!rs.EOF_()) {
        const platform::Value v = rs.Field(field);
        const QString text = v.isNull() ? QString() : vb::CStr(v);
        // Null and empty values take no grid row, so the sample has no gaps.
        if (!text.isEmpty()) {
            // Changes only what is shown: 12.7 appears as 13. After the 24th value row is 25,
            // MoveLast jumps to the final record, and the MoveNext below then reaches EOF and ends
            // the loop.
            F1Book1.SetTextRC(row++, 1, vb::IsNumeric(v) ? vb::Format(v, QStringLiteral("0")) : text);
            if (row > SampleRows)
                rs.MoveLast();
        }
        rs.MoveNext();
    }
}

// Writes the choice in cboView into the selected row: the column name, the first sample value and
// the icon. That icon is what CheckMatches and saveDefinition read as "matched", so it must follow
// every change of the combo.
void frmImport::UpdateSelectedMatch() {
    ui::ListItem* row = lstMatch.SelectedItem();
    if (row) {
        const bool matched = cboView.ListIndex() > 0;
        row->SetSubItems(1, matched ? cboView.Text() : QString());
        row->SetSubItems(2, matched ? vb::Trim(F1Book1.TextRC(1, 1)) : QString());
        row->SetIcon(matched ? 1 : 0);
        row->SetSmallIcon(matched ? 1 : 0);
    }
    // Disabled first and enabled again at the first row with an icon, so removing the last match
    // also disables the button.
    cmdGo.SetEnabled(false);
    for (int i = 1; i <= lstMatch.ListItems().Count(); ++i)
        if (!lstMatch.ListItems()(i).Icon().IsEmpty()) {
            cmdGo.SetEnabled(true);
            break;
        }
}

// CompanyName must be matched for any import, InvoiceNum only when one of DebtFields is. A debt
// field matched alone, with neither of them, brings up both messages, because the second test runs
// whatever the first one found.
bool frmImport::CheckMatches() {
    bool debt = false, invoice = false, company = false;
    for (int i = 1; i <= lstMatch.ListItems().Count(); ++i) {
        const ui::ListItem& row = lstMatch.ListItems()(i);
        if (row.Icon().IsEmpty())
            continue;
        debt = debt || importing::DebtFields.contains(row.Text(), Qt::CaseInsensitive);
        invoice = invoice || row.Text().compare(core::col::InvoiceNum, Qt::CaseInsensitive) == 0;
        company = company || row.Text() == core::col::CompanyName;
    }
    bool ok = true;
    if (debt && !invoice) {
        msg::ShowMessage(QStringLiteral("One of 'Your' Fields Must Point to 'InvoiceNum'"), ui::vbCritical,
                         QString());
        ok = false;
    }
    if (!company) {
        msg::ShowMessage(QStringLiteral("One of 'Your' Fields Must Point to 'CompanyName'"), ui::vbCritical,
                         QString());
        ok = false;
    }
    return ok;
}

void frmImport::cmdGo_Click() {
    if (CheckMatches())
        DoImport();
}
