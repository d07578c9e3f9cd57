// The import window's saved definitions in Settings.mdb: listing, applying, saving and deleting them.
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "import/frmImport.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"

using platform::Object;
using platform::Step;

namespace {

std::unique_ptr<db::Database> OpenSettings() {
    // The path is joined without a separator, so AppPath must already end with one.
    return db::DBEngine::OpenDatabase(core::AppPath + QStringLiteral("Settings.mdb"));
}

// A saved query with its parameter set, opened as a recordset.
std::unique_ptr<db::Recordset> OpenQuery(db::Database& database, const QString& query,
                                         const QString& parameter, const platform::Value& value) {
    auto def = database.QueryDefs(query);
    def->SetParameter(parameter, value);
    return def->OpenRecordset();
}

// Deletes every row a query returns, through the query.
void DeleteRows(db::Recordset& rows) {
    // The loop ends only at EOF, so each Delete needs the MoveNext after it.
    while (!rows.EOF_()) {
        rows.Delete();
        rows.MoveNext();
    }
}

// Deletes the definition of that name (any case) and its rows; false when there is none.
bool DeleteDefinitionNamed(db::Database& database, const QString& name) {
    auto found =
        OpenQuery(database, QStringLiteral("qTryDefinition"), QStringLiteral("name"), name.toUpper());
    if (found->EOF_())
        return false;
    // Read before the Delete, because the rows belonging to the definition are found by this ID
    // afterwards.
    const platform::Value id = found->Field(QStringLiteral("ID"));
    found->Delete();
    found.reset();
    auto controls = OpenQuery(database, QStringLiteral("qGetAllControls"), QStringLiteral("Which"), id);
    DeleteRows(*controls);
    return true;
}

} // namespace

// Fills the combo with the saved names, each carrying its ID as item data, which ApplyDefinition
// later passes to the query. If the database or the query cannot be opened, rows stays null and
// the list holds only {Custom}.
void frmImport::LoadDefinitionList() {
    ThreeD::BusyPointer();
    std::unique_ptr<db::Database> settings;
    std::unique_ptr<db::Recordset> rows;
    Step([&] { settings = OpenSettings(); });
    Step([&] { rows = Object(settings).OpenRecordset(QStringLiteral("qGetAllDefinitions")); });
    Step([this] { cboImport.Clear(); });
    bool more = rows != nullptr;
    while (more && !rows->EOF_()) {
        Step([&] {
            cboImport.AddItem(vb::CStr(rows->Field(QStringLiteral("Definition Name"))));
            // NewIndex is where the name just added was placed, so the ID lands on the right entry
            // even if that is not the last one.
            cboImport.SetItemData(cboImport.NewIndex(), vb::CLng(rows->Field(QStringLiteral("ID"))));
        });
        // A failed move ends the loop, which would otherwise add the same name without end.
        more = Step([&] { rows->MoveNext(); });
    }
    Step([this] {
        // Put in front after the loop, so the saved names move down by one and {Custom} is always
        // entry 0. Its item data, -1, stands where the others carry an ID.
        cboImport.AddItem(QStringLiteral("{Custom}"), 0);
        cboImport.SetItemData(0, -1);
        cboImport.SetListIndex(0);
    });
    // The recordset is released before the database it came from is closed.
    rows.reset();
    if (settings)
        Step([&] { settings->Close(); });
    ThreeD::DefaultPointer();
}

void frmImport::cboImport_Click() {
    // While the match list is disabled, choosing a definition leaves the matches as they are.
    if (!lstMatch.Enabled())
        return;
    Solvanto_Source::SetStatusText(QStringLiteral("Matching Records, Please Wait..."));
    ThreeD::BusyPointer();
    ui::CommandButton* buttons[] = {&cmdStart, &cmdGo, &cmdCancel, &cmdOptions, &cmdSave};
    Step([&] {
        // The frames are hidden while the rows are matched one after another. The buttons and the
        // combo are disabled before DoEvents, so that a click waiting there cannot start another
        // action halfway through.
        Frame3.SetVisible(false);
        Frame2.SetVisible(false);
        for (ui::CommandButton* b : buttons)
            b->SetEnabled(false);
        cboImport.SetEnabled(false);
        ui::DoEvents();
    });
    // Must come first: ApplyDefinition sets only the rows the definition names, and the others
    // would keep their earlier matches.
    unmatchAll();
    ApplyDefinition();
    Step([this] {
        if (lstMatch.ListItems().Count() == 0)
            return;
        ui::ListItem& first = lstMatch.ListItems()(1);
        lstMatch.SetSelectedItem(&first);
        lstMatch_ItemClick(&first);
    });
    Step([&] {
        Frame3.SetVisible(true);
        Frame2.SetVisible(true);
        for (ui::CommandButton* b : buttons)
            b->SetEnabled(true);
        cboImport.SetEnabled(true);
    });
    platform::TrySilently([this] { lstMatch.SetFocus(); });
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
}

// Takes each field row back to "unmatched" by the path a user's choice takes: tag "0" makes
// lstMatch_ItemClick select entry 0 of cboView, and UpdateSelectedMatch then clears the cells and
// the icon. The row must be selected first, because UpdateSelectedMatch works on the selected row.
// The empty separator row is passed over.
void frmImport::unmatchAll() {
    for (int i = 1; i <= lstMatch.ListItems().Count(); ++i) {
        ui::ListItem& row = lstMatch.ListItems()(i);
        if (row.Text().isEmpty())
            continue;
        Step([&] {
            row.SetTag(QStringLiteral("0"));
            lstMatch.SetSelectedItem(&row);
            lstMatch_ItemClick(&row);
            UpdateSelectedMatch();
        });
    }
}

void frmImport::ApplyDefinition() {
    ThreeD::BusyPointer();
    std::unique_ptr<db::Database> settings;
    std::unique_ptr<db::Recordset> rows;
    Step([&] { settings = OpenSettings(); });
    Step([&] {
        rows = OpenQuery(Object(settings), QStringLiteral("qGetAllControls"), QStringLiteral("Which"),
                         cboImport.ItemData(cboImport.ListIndex()));
    });
    Step([&] {
        // saveDefinition writes the same start row into every row of a definition, so the first
        // one is enough. A definition without rows leaves the present start row alone.
        if (!Object(rows).EOF_())
            lstMatch.SetTag(vb::CStr(rows->Field(QStringLiteral("Value"))));
    });
    bool more = rows != nullptr;
    while (more && !rows->EOF_()) {
        Step([&] {
            const QString name = vb::CStr(rows->Field(QStringLiteral("name")));
            for (int i = 1; i <= lstMatch.ListItems().Count(); ++i) {
                ui::ListItem& row = lstMatch.ListItems()(i);
                // Compares by beginning and with case. The first fitting row takes the index, and
                // the break leaves later rows untouched.
                if (!row.Text().isEmpty() && row.Text().startsWith(name)) {
                    // The saved index is a position in cboView, not a column name: 3 selects
                    // whatever entry stands at index 3 for the present source. lstMatch_ItemClick
                    // turns an index past the end of the list into 0.
                    row.SetTag(vb::CStr(rows->Field(QStringLiteral("Index"))));
                    break;
                }
            }
        });
        more = Step([&] { rows->MoveNext(); });
    }
    rows.reset();
    if (settings)
        Step([&] { settings->Close(); });
    // The loop above only wrote tags; this second pass turns them into matches, with the settings
    // database already closed.
    matchSavedRows();
    ThreeD::DefaultPointer();
}

void frmImport::matchSavedRows() {
    for (int i = 1; i <= lstMatch.ListItems().Count(); ++i) {
        ui::ListItem& row = lstMatch.ListItems()(i);
        // An empty tag is the separator row and "0" an unmatched field; neither has anything to
        // apply.
        if (row.Tag().isEmpty() || row.Tag() == QLatin1String("0"))
            continue;
        Step([&] {
            lstMatch.SetSelectedItem(&row);
            lstMatch_ItemClick(&row);
            UpdateSelectedMatch();
        });
    }
}

void frmImport::cboImport_KeyPress(int& KeyAscii) {
    if (KeyAscii != 46 && KeyAscii != 8)
        return;
    msg::ShowMessage(QStringLiteral("Are You Sure You Want to Delete this Definition?"),
                     ui::vbYesNo + ui::vbQuestion, QString());
    if (core::MsgResult == ui::vbYes)
        DoDeleteDefinition();
}

// Deletes by the text shown in the combo, not by the ID behind it, and text that names no
// definition deletes nothing. The list is loaded again in either case, which puts the selection
// back on {Custom}.
void frmImport::DoDeleteDefinition() {
    ThreeD::BusyPointer();
    std::unique_ptr<db::Database> settings;
    Step([&] { settings = OpenSettings(); });
    if (settings)
        Solvanto_Source::InOneTransaction(
            *settings, [&] { Step([&] { DeleteDefinitionNamed(*settings, cboImport.Text()); }); });
    if (settings)
        Step([&] { settings->Close(); });
    LoadDefinitionList();
    ThreeD::DefaultPointer();
}

void frmImport::cmdSave_Click() {
    ThreeD::BusyPointer();
    std::unique_ptr<db::Database> settings;
    Step([&] { settings = OpenSettings(); });
    QString name;
    // Asks until the name is free or the user agrees to overwrite; an empty name or Cancel leaves
    // without saving. After No the question returns with the refused name filled in, since
    // lastDefinition_ was set just before.
    for (;;) {
        name = ui::InputBox(QStringLiteral("Please Enter a Name for the Import Definition"),
                            QStringLiteral("Definition Name"), lastDefinition_);
        lastDefinition_ = name;
        if (name.isEmpty()) {
            ThreeD::DefaultPointer();
            if (settings)
                Step([&] { settings->Close(); });
            return;
        }
        bool exists = false;
        // If the query fails, exists stays false and the loop ends; the test for settings after
        // the loop covers a database that did not open.
        Step([&] {
            exists = !OpenQuery(Object(settings), QStringLiteral("qTryDefinition"), QStringLiteral("name"),
                                name.toUpper())
                          ->EOF_();
        });
        if (!exists)
            break;
        msg::ShowMessage(QStringLiteral("Definition Name Exists!\r\n\r\nOverwrite?"),
                         ui::vbYesNoCancel + ui::vbQuestion, QString());
        if (core::MsgResult == ui::vbCancel) {
            ThreeD::DefaultPointer();
            // No null test is needed here: the name was found, so the database is open.
            Step([&] { settings->Close(); });
            return;
        }
        if (core::MsgResult == ui::vbYes)
            break;
    }
    if (!settings) {
        ThreeD::DefaultPointer();
        return;
    }
    // Filled by saveDefinition and used after the reload to select the new definition, as
    // LoadDefinitionList leaves {Custom} selected.
    platform::Value id;
    Solvanto_Source::InOneTransaction(*settings, [&] { saveDefinition(*settings, name, id); });
    Step([&] { settings->Close(); });
    LoadDefinitionList();
    Step([&] { cboImport.SetListIndex(Solvanto_Source::FindItemData(cboImport, id)); });
    ThreeD::DefaultPointer();
}

// Replaces a definition of that name, and writes the matched rows under the new definition's ID.
void frmImport::saveDefinition(db::Database& settings, const QString& name, platform::Value& id) {
    // Overwriting is a delete followed by an insert, so a replaced definition gets a new ID. For a
    // new name this deletes nothing.
    Step([&] { DeleteDefinitionNamed(settings, name); });
    Step([&] {
        auto definitions = settings.OpenRecordset(QStringLiteral("Definitions"));
        definitions->AddNew();
        definitions->SetField(QStringLiteral("Definition Name"), name);
        // Read between AddNew and Update: Jet gives an AutoNumber as soon as the record is added,
        // and after Update a DAO recordset does not stand on the new record.
        id = definitions->Field(QStringLiteral("ID"));
        definitions->Update();
    });
    Step([&] {
        auto controls = settings.OpenRecordset(QStringLiteral("TheControls"));
        for (int i = 1; i <= lstMatch.ListItems().Count(); ++i) {
            const ui::ListItem& row = lstMatch.ListItems()(i);
            // The icon is the mark of a match, set by UpdateSelectedMatch; unmatched fields and
            // the separator row are not saved.
            if (row.Icon().IsEmpty())
                continue;
            controls->AddNew();
            controls->SetField(QStringLiteral("ID"), id);
            controls->SetField(QStringLiteral("name"), row.Text());
            controls->SetField(QStringLiteral("Index"), row.Tag().toInt());
            // The start row is repeated in each saved row, so a definition with no matched field
            // keeps no start row.
            controls->SetField(QStringLiteral("Value"), lstMatch.Tag());
            controls->Update();
        }
    });
}
