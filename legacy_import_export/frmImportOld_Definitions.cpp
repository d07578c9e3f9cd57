// Saved import definitions in Settings.mdb: listing them per import kind, saving the wizard's choices
// under a new name, and carrying the wizard through its pages with a saved definition.
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "legacy_import_export/frmImportOld.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"

namespace {

constexpr int StopStyle = 16;

QString SettingsPath() {
    return core::AppPath + QStringLiteral("Settings.mdb");
}

// One row of TheControls. Index, item data and selection are Values rather than plain numbers so
// that a control without them stores Null, which restoreGroup later reads as 0.
struct ControlRow {
    QString name;
    platform::Value index;
    QString value;
    platform::Value itemData;
    platform::Value selected;
};

// Appends to a recordset the caller has opened and will close. The ID ties the row to its entry in
// Definitions.
void AddRow(db::Recordset& rows, int definition, const ControlRow& r) {
    rows.AddNew();
    rows.SetField(QStringLiteral("ID"), definition);
    rows.SetField(QStringLiteral("name"), r.name);
    rows.SetField(QStringLiteral("Index"), r.index);
    rows.SetField(QStringLiteral("Value"), r.value);
    rows.SetField(QStringLiteral("ItemData"), r.itemData);
    rows.SetField(QStringLiteral("Selected"), r.selected);
    rows.Update();
}

// A default-made Value is Null.
platform::Value Null() {
    return platform::Value();
}

} // namespace

// Refills the list with the definitions of the kind Option2 now shows. "{Custom}" is added outside
// the guarded step, so the list has a first, selected entry even when Settings.mdb can't be read.
void frmImportOld::Option2_Click() {
    ThreeD::BusyPointer();
    cboImportStyle.Clear();
    platform::Step([this] {
        auto settings = db::DBEngine::OpenDatabase(SettingsPath());
        auto query = settings->QueryDefs(QStringLiteral("qGetAllDefinitions"));
        // A definitions file from before the query took the kind lists both kinds: they are told apart here.
        const bool byKind = query->ParameterNames().contains(QStringLiteral("IsDebt"), Qt::CaseInsensitive);
        // Setting a parameter is tried only where the query declares it; otherwise the loop
        // compares each row's Debt field with Option2 and passes over the other kind.
        if (byKind)
            query->SetParameter(QStringLiteral("IsDebt"), Option2.Value());
        auto rows = query->OpenRecordset();
        for (; !rows->EOF_(); rows->MoveNext()) {
            if (!byKind && rows->Field(QStringLiteral("Debt")).toBool() != Option2.Value())
                continue;
            cboImportStyle.AddItem(vb::CStr(rows->Field(QStringLiteral("Definition Name"))));
            // The item data carries the definition's ID, which ApplyImportDefinition takes from
            // the selected entry to find the saved rows.
            cboImportStyle.SetItemData(cboImportStyle.NewIndex(),
                                       vb::CLng(rows->Field(QStringLiteral("ID"))));
        }
        rows->Close();
        settings->Close();
    });
    // Put in at position 0 after the loop, so it stands above whatever was read; its -1 stands
    // where the other entries hold an ID.
    cboImportStyle.AddItem(QStringLiteral("{Custom}"), 0);
    cboImportStyle.SetItemData(0, -1);
    cboImportStyle.SetListIndex(0);
    ThreeD::DefaultPointer();
}

// Asks for a name until one is free or the answer is empty. The database stays open across the
// attempts, and each way out of the loop leads to the close and the pointer reset below it.
void frmImportOld::cmdSave_Click() {
    ThreeD::BusyPointer();
    std::unique_ptr<db::Database> settings;
    if (!platform::Step([&] { settings = db::DBEngine::OpenDatabase(SettingsPath()); }))
        return ThreeD::DefaultPointer();
    QString answer;
    for (;;) {
        // The last answer is handed back to the box, so a name that is taken can be edited instead
        // of typed again.
        answer = ui::InputBox(QStringLiteral("Please Enter a Name for the Import Definition"),
                              QStringLiteral("Definition Name"), answer);
        if (answer.isEmpty())
            break;
        bool taken = false;
        platform::Step([&] {
            auto query = settings->QueryDefs(QStringLiteral("qTryDefinition"));
            // Upper case is used for the lookup only; the definition is stored under the name as
            // typed.
            query->SetParameter(QStringLiteral("name"), answer.toUpper());
            taken = !query->OpenRecordset()->EOF_();
        });
        if (!taken) {
            // A definition is one row in Definitions and many in TheControls. One transaction
            // keeps a failure halfway from leaving a name with only part of its choices.
            Solvanto_Source::InOneTransaction(*settings, [&] { saveDefinition(*settings, answer); });
            break;
        }
        msg::ShowMessage(QStringLiteral("Definition Name Exists!"), StopStyle, core::AppTitle);
    }
    platform::TrySilently([&] { settings->Close(); });
    ThreeD::DefaultPointer();
}

// One row per grid column, list entry, option button and text box, in the window's control order;
// the destination list by name too, so that a definition survives new fields in the database.
void frmImportOld::saveDefinition(db::Database& settings, const QString& name) {
    auto definitions = settings.OpenRecordset(QStringLiteral("Definitions"));
    definitions->AddNew();
    // The new ID is read between AddNew and Update, while the recordset still stands on the new
    // record; every control row below needs it.
    const int id = vb::CLng(definitions->Field(QStringLiteral("ID")));
    definitions->SetField(QStringLiteral("Definition Name"), name);
    definitions->SetField(QStringLiteral("Debt"), Option2.Value());
    definitions->Update();
    definitions->Close();

    auto rows = settings.OpenRecordset(QStringLiteral("TheControls"));
    for (int i = 0; i < DBGrid1.ColumnCount(); ++i)
        AddRow(*rows, id, {QStringLiteral("DBGrid1"), i, DBGrid1.ColumnCaption(i), Null(), Null()});
    // The item data of a lstSelected entry is a position in this list, so these rows are what
    // turns a saved position back into a field name.
    for (int i = 0; i < cboDBField.ListCount(); ++i)
        AddRow(*rows, id, {QStringLiteral("cboDBField"), i, cboDBField.List(i), Null(), Null()});
    // List entries are saved without an index. restoreGroup finds them again by item data (List1)
    // or by text (lstSelected), so their order may change between saving and loading.
    const auto list = [&](const QString& control, const ui::ListBox& box) {
        for (int i = 0; i < box.ListCount(); ++i)
            AddRow(*rows, id, {control, Null(), box.List(i), box.ItemData(i), box.Selected(i)});
    };
    list(QStringLiteral("lstContact"), lstContact);
    list(QStringLiteral("lstDuplicates"), lstDuplicates);
    list(QStringLiteral("lstSelected"), lstSelected);
    list(QStringLiteral("List1"), List1);
    // The state is stored as the text "-1" or "0"; restoreGroup acts on "-1" alone and leaves the
    // other buttons to the group.
    const auto option = [&](const QString& control, const ui::OptionButton& button,
                            const platform::Value& index) {
        AddRow(*rows, id,
               {control, index, button.Value() ? QStringLiteral("-1") : QStringLiteral("0"), Null(), Null()});
    };
    option(QStringLiteral("Option1"), Option1, Null());
    option(QStringLiteral("Option2"), Option2, Null());
    for (int i = 0; i < 6; ++i)
        option(QStringLiteral("Option3"), Option3(i), i);
    for (int i = 1; i <= 2; ++i)
        option(QStringLiteral("Option4"), Option4(i), i);
    for (int i = 0; i < 5; ++i)
        option(QStringLiteral("Option6"), Option6(i), i);
    for (int i = 0; i < 2; ++i)
        option(QStringLiteral("Option7"), Option7(i), i);
    for (const auto& [control, box] : std::initializer_list<std::pair<QString, const ui::TextBox*>>{
             {QStringLiteral("txtFirstName"), &txtFirstName},
             {QStringLiteral("txtLastName"), &txtLastName},
             {QStringLiteral("txtCompanyName"), &txtCompanyName},
             {QStringLiteral("txtStartRow"), &txtStartRow}})
        AddRow(*rows, id, {control, Null(), box->Text(), Null(), Null()});
    rows->Close();
}

// Presses Next page by page and restores each page's choices once its controls are filled. The
// order matters: List1 and lstSelected rows are matched against entries that must already be
// there.
void frmImportOld::ApplyImportDefinition() {
    ThreeD::BusyPointer();
    const int definition = cboImportStyle.ItemData(cboImportStyle.ListIndex());
    std::unique_ptr<db::Database> settings;
    // If the database can't be opened, the pointer stays empty and group does nothing, while the
    // pages still advance.
    platform::Step([&] { settings = db::DBEngine::OpenDatabase(SettingsPath()); });
    const auto next = [this] {
        pressNext();
        ThreeD::BusyPointer();
    };
    const auto group = [&](const QString& control) {
        if (settings)
            restoreGroup(*settings, definition, control);
    };
    next();
    // Captions are restored before moving on because the import finds the source column of a
    // lstSelected entry by comparing its text with the grid captions. The spelling must equal the
    // one restoreGroup tests, which is case-sensitive.
    group(QStringLiteral("DBGRID1"));
    group(QStringLiteral("txtStartRow"));
    next();
    group(QStringLiteral("List1"));
    next();
    group(QStringLiteral("lstSelected"));
    next();
    for (const char* control :
         {"txtFirstName", "txtLastName", "txtCompanyName", "Option4", "Option6", "Option7"})
        group(QString::fromLatin1(control));
    // The checks of step 5 go on to the options page by themselves; from there only the user imports.
    if (WizardStep < 6)
        next();
    if (settings)
        platform::TrySilently([&] { settings->Close(); });
}

// Applies the saved rows of one control. Each row runs in a step of its own, so one that fails
// doesn't keep the rest from being restored.
void frmImportOld::restoreGroup(db::Database& settings, int definition, const QString& control) {
    std::unique_ptr<db::Recordset> rows;
    const auto open = [&](const QString& name) {
        auto query = settings.QueryDefs(QStringLiteral("qGetOneControl"));
        query->SetParameter(QStringLiteral("Which"), definition);
        query->SetParameter(QStringLiteral("CNTRL"), name);
        return query->OpenRecordset();
    };
    if (!platform::Step([&] { rows = open(control); }))
        return;
    const auto text = [&](const char* field) {
        const platform::Value v = rows->Field(QString::fromLatin1(field));
        return v.isNull() ? QString() : vb::CStr(v);
    };
    const auto number = [&](const char* field) {
        const platform::Value v = rows->Field(QString::fromLatin1(field));
        return v.isNull() ? 0 : int(vb::CLng(v));
    };
    // Destinations by name where the definition holds the names, else by position.
    QStringList savedNames;
    // The names are collected in the order the query returns them, and a saved position is used as
    // an index into that list. It stays empty for a definition without names.
    if (control == u"lstSelected")
        platform::Step([&] {
            for (auto names = open(QStringLiteral("cboDBField")); !names->EOF_(); names->MoveNext())
                savedNames << vb::CStr(names->Field(QStringLiteral("Value")));
        });
    for (; !rows->EOF_(); rows->MoveNext()) {
        platform::Step([&] {
            if (control == u"DBGRID1") {
                DBGrid1.SetColumnCaption(number("Index"), text("Value"));
            } else if (control == u"txtStartRow") {
                txtStartRow.SetText(text("Value"));
            } else if (control == u"List1") {
                // A saved source field that List1 doesn't hold raises an error carrying its text;
                // the loop then goes on with the next row.
                const int entry = Solvanto_Source::FindItemData(List1, number("ItemData"));
                if (entry < 0)
                    throw platform::Error(platform::err::InvalidPropertyValue,
                                          QStringLiteral("Invalid property value (") + text("Value") + ")");
                List1.SetSelected(entry, rows->Field(QStringLiteral("Selected")).toBool());
            } else if (control == u"lstSelected") {
                // With a saved position 3 and savedNames[3] "DebtDate", the result is 5 if that
                // field now stands at 5, and -1 if the list no longer has it. A negative position,
                // or one beyond the saved names, is kept as it is.
                int destination = number("ItemData");
                if (destination >= 0 && destination < savedNames.size()) {
                    const QString name = savedNames[destination];
                    destination = -1;
                    for (int i = 0; i < cboDBField.ListCount(); ++i)
                        if (cboDBField.List(i) == name)
                            destination = i;
                }
                // Only the first entry with the saved text takes the destination; a row whose text
                // matches no entry changes nothing.
                for (int i = 0; i < lstSelected.ListCount(); ++i)
                    if (lstSelected.List(i) == text("Value")) {
                        lstSelected.SetItemData(i, destination);
                        break;
                    }
            } else if (control.startsWith(QLatin1String("txt"))) {
                ui::TextBox& box = control == u"txtFirstName"  ? txtFirstName
                                   : control == u"txtLastName" ? txtLastName
                                                               : txtCompanyName;
                box.SetText(text("Value"));
            } else if (text("Value") == u"-1") {
                // Option4 has buttons 1 and 2 only, hence the range test; it is also the one group
                // here whose click handler is run along with setting the value.
                const int index = number("Index");
                if (control == u"Option4" && (index == 1 || index == 2)) {
                    Option4(index).SetValue(true);
                    Option4_Click(index);
                } else if (control == u"Option6")
                    Option6(index).SetValue(true);
                else if (control == u"Option7")
                    Option7(index).SetValue(true);
            }
        });
        // A text box has a single saved row, so the first one is enough.
        if (control.startsWith(QLatin1String("txt")))
            break;
    }
}
