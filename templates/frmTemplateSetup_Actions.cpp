// New, Save and Delete of actions, and the copy that gives an identifier its own actions before its
// first change.
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/ListHelpers.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/shell/Files.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "templates/frmTemplateSetup.h"
#include <optional>

using platform::Step;

namespace {

// Creates, saves and deletes the shown group's actions in the user database. Each command passes
// its work as a callback to changeGroup, which opens the database, has
// CopyGeneralActionsToIdentifier give the group rows of its own where needed, and then runs the
// callback. An entry finds its row through its key, the letter "a" plus the row's ID, so the
// copying step gives listed entries new keys before Save or Delete looks anything up. After the
// change RefreshActions reloads the list, and New and Save then pick an entry again by its name.
const QString kNewAction = QStringLiteral("New Action");

// The fields a copy takes over from its source row.
const QString kCopiedFields[] = {core::col::TemplateName, core::col::LocationAndName, core::col::DayRangeFrom,
                                 core::col::DayRangeTo, core::col::Identifiers};

// Must be read inside the change, not before it: copying may have given the entry a new key, and
// an ID taken earlier would still lead to the general row.
platform::Value idOf(const ui::ListItem& item) {
    return platform::Value(TemplateRules::KeyID(item.Key()));
}

} // namespace

// Copies only the general rows of the source; rows that already carry an identifier are passed
// over, so a group with its own actions gains nothing here. A group that is not an identifier has
// nothing to copy.
void frmTemplateSetup::CopyGeneralActionsToIdentifier(db::Recordset& source, db::Recordset& target) {
    if (!identifierGroup())
        return;
    for (; !source.EOF_(); source.MoveNext()) {
        if (!TemplateRules::IsGeneral(source.Field(core::col::Identifiers)))
            continue;
        // Looked up under the source row's ID, before the copy has one. An action that is not in
        // the list gives null and is still copied.
        ui::ListItem* entry =
            lstTemplatesView.ListItems().Find(QStringLiteral("a") + source.Field(core::col::ID).toString());
        target.AddNew();
        for (const QString& field : kCopiedFields)
            target.SetField(field, source.Field(field));
        // Has to follow the loop, which also copies Identifiers from the general row and would
        // otherwise overwrite the group.
        target.SetField(core::col::Identifiers, quotedGroup());
        // The new row's ID is read while the row is still pending, before Update completes it.
        const QString newKey = QStringLiteral("a") + target.Field(core::col::ID).toString();
        target.Update();
        // If general row 5 is copied to row 42, entry "a5" becomes "a42"; the command then changes
        // row 42, and row 5 stays as it is for the other identifiers.
        if (entry)
            entry->SetKey(newKey);
    }
}

// Either recordset may be null when opening failed part way, so each is tested first.
void frmTemplateSetup::GroupCopy::close() {
    Step([this] {
        if (rows)
            rows->Close();
        if (table)
            table->Close();
    });
}

// The copy and the command's change run in one transaction: a kill or a failed commit leaves the
// actions as they were, never half copied or half saved.
void frmTemplateSetup::changeGroup(const std::function<void(GroupCopy&)>& change) {
    // Opening the database can fail, so it happens inside a Step; without a database the change is
    // not run and the caller simply goes on to refresh the list.
    std::optional<GroupCopy> opened;
    if (!Step([&] { opened.emplace(); }))
        return;
    GroupCopy& copy = *opened;
    Solvanto_Source::InOneTransaction(*copy.database, [&] {
        // Opening, copying and the change are separate stages, and the change follows even if an
        // earlier one failed. A callback therefore cannot assume that rows or table is set: Delete
        // tests both, and the inserting commands go through platform::Object.
        Step([&] {
            copy.rows = TemplateRules::ActionsOfIdentifier(*copy.database, cboIdentifiers.Text());
            TemplateRules::KeepActionKeysAboveDefaults(*copy.database);
            copy.table = copy.database->OpenRecordset(core::table::Templates);
        });
        Step([&] {
            CopyGeneralActionsToIdentifier(platform::Object(copy.rows), platform::Object(copy.table));
        });
        change(copy);
    });
    copy.close();
}

// Stores a placeholder row at once, with no file and the range 0 to 0, rather than an entry that
// exists only in the list. The user then completes it in the editors and saves.
void frmTemplateSetup::cmdNew_Click() {
    ThreeD::BusyPointer();
    changeGroup([this](GroupCopy& copy) {
        Step([&] {
            db::Recordset& table = platform::Object(copy.table);
            table.AddNew();
            table.SetField(core::col::TemplateName, kNewAction);
            table.SetField(core::col::LocationAndName, TemplateRules::NoFileSelected);
            table.SetField(core::col::DayRangeFrom, 0);
            table.SetField(core::col::DayRangeTo, 0);
            if (identifierGroup())
                table.SetField(core::col::Identifiers, quotedGroup());
            table.Update();
        });
    });
    RefreshActions();
    showFirstNamed(kNewAction, true);
    ThreeD::DefaultPointer();
}

// Selects the first entry, in list order, with this text (exactly, or without regard to case) and loads
// it into the editors: the entry the user sees chosen is the one the editors show and change.
bool frmTemplateSetup::showFirstNamed(const QString& name, bool exactCase) {
    ui::ListItemCollection& items = lstTemplatesView.ListItems();
    for (int i = 1; i <= items.Count(); ++i)
        if (items(i).Text().compare(name, exactCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
            lstTemplatesView.SetSelectedItem(&items(i));
            ShowSelectedAction(&items(i));
            return true;
        }
    // Without a match the selection and the editors stay as they were.
    return false;
}

// The file checks look at the file box alone, that is, at the action in the editors, although
// cmdSave_Click then writes each entry of the list.
bool frmTemplateSetup::saveChecksPass() {
    const QString file = txtFilename.Text();
    if (TemplateRules::HasNoFile(file)) {
        msg::ShowMessage(QStringLiteral(
            "No Template Has Been Selected\r\nA File Must be Selected Before Saving Can Continue!"));
        return false;
    }
    // A program-relative path passes even when no file is found for it; other paths must resolve
    // to an existing file.
    if ((file.isEmpty() || !shell::FileExists(TemplateRules::ResolveTemplateFile(file))) &&
        !TemplateRules::IsProgramRelative(file)) {
        msg::ShowMessage(QStringLiteral("Cannot Find Template!\r\n\r\n'") + file + QLatin1Char('\''),
                         ui::vbInformation);
        return false;
    }
    if (WINDOWS::CountSelected(lstTemplatesView) == 0) {
        msg::ShowMessage(lstTemplatesView.ListItems().Count() > 0
                             ? QStringLiteral("Cannot Save, No Template Has Been Selected!")
                             : QStringLiteral("Cannot Save, No Templates Have Been Created!"),
                         ui::vbCritical);
        return false;
    }
    return true;
}

// Writes the entry's text, range column and file column to its row. A missing row is reported and
// skipped, so the remaining entries are still saved.
void frmTemplateSetup::saveEntry(db::Database& database, ui::ListItem& item) {
    auto row =
        core::OpenQuery(database, QStringLiteral("qGetOneTemplate"), {{QStringLiteral("Which"), idOf(item)}});
    if (row->EOF_()) {
        msg::ShowMessage(QStringLiteral("Unable to find Template '") + item.Text() + QStringLiteral("'!"));
        return;
    }
    long from = 0, to = 0;
    // Parsed before Edit, so an unreadable range raises while the row is still untouched. "0 - 30"
    // gives from 0 and to 30.
    if (!TemplateRules::ParseDayRange(item.SubItems(1), from, to))
        platform::Raise(platform::err::TypeMismatch);
    row->Edit();
    row->SetField(core::col::TemplateName, item.Text());
    row->SetField(core::col::LocationAndName, item.SubItems(2));
    row->SetField(core::col::DayRangeFrom, int(from));
    row->SetField(core::col::DayRangeTo, int(to));
    row->Update();
    row->Close();
}

void frmTemplateSetup::cmdSave_Click() {
    if (!saveChecksPass())
        return;
    ThreeD::BusyPointer();
    // Kept as text because the entries themselves are replaced by the refresh.
    const QString chosen =
        lstTemplatesView.SelectedItem() ? lstTemplatesView.SelectedItem()->Text() : QString();
    ui::ListItemCollection& items = lstTemplatesView.ListItems();
    changeGroup([&](GroupCopy& copy) {
        for (int i = 1; i <= items.Count(); ++i)
            Step([&] { saveEntry(*copy.database, items(i)); });
    });
    RefreshActions();
    // RefreshActions leaves the first entry chosen; in a list that allows several selections it
    // would stay marked beside the one chosen next.
    for (int i = 1; i <= items.Count(); ++i)
        items(i).SetSelected(false);
    lstTemplatesView.SetSelectedItem(nullptr);
    ui::DoEvents();
    showFirstNamed(chosen, false);
    ThreeD::DefaultPointer();
}

// Deletes the entry's row (after the question unless the whole list goes) and its letters-sent rows;
// false when the user answered No, which ends the command.
bool frmTemplateSetup::deleteEntry(db::Database& database, ui::ListItem& item, bool wholeList) {
    const platform::Value id = idOf(item);
    bool goOn = true;
    // A row that is not found leaves goOn true, so the letters-sent rows of that ID are still
    // removed and the command continues.
    Step([&] {
        auto row =
            core::OpenQuery(database, QStringLiteral("qGetOneTemplate"), {{QStringLiteral("Which"), id}});
        if (row->EOF_()) {
            msg::ShowMessage(QStringLiteral("Unable to find Template '") + item.Text() +
                             QStringLiteral("'!"));
        } else {
            if (!wholeList) {
                msg::ShowMessage(QStringLiteral("Are You Sure You Want to Delete '") + item.Text() +
                                     QStringLiteral("'?"),
                                 ui::vbYesNo + ui::vbQuestion);
                goOn = core::MsgResult == ui::vbYes;
            }
            if (goOn)
                row->Delete();
        }
        row->Close();
    });
    if (!goOn)
        return false;
    Step([&] {
        auto sent = core::OpenQuery(database, QStringLiteral("qGetSentWhatInfoAll"),
                                    {{QStringLiteral("Template"), id}});
        for (; !sent->EOF_(); sent->MoveNext())
            sent->Delete();
        sent->Close();
    });
    return true;
}

void frmTemplateSetup::cmdDelete_Click() {
    ui::ListItemCollection& items = lstTemplatesView.ListItems();
    const int selected = WINDOWS::CountSelected(lstTemplatesView);
    if (selected == 0) {
        msg::ShowMessage(items.Count() == 0 ? QStringLiteral("No Templates Have Been Created!")
                                            : QStringLiteral("No Templates Have Been Selected!"),
                         ui::vbCritical);
        return;
    }
    // The only entry of a list counts as the whole list: the user gets the group question below,
    // and deleteEntry does not ask again.
    const bool wholeList = selected == items.Count();
    if (wholeList) {
        // An identifier left without rows of its own falls back to the general actions, hence
        // "Restore"; for the General group itself they are gone.
        const QString what = cboIdentifiers.Text() == QLatin1String("General") ? QStringLiteral("Remove")
                                                                               : QStringLiteral("Restore");
        msg::ShowMessage(QStringLiteral("This Action Will ") + what +
                             QStringLiteral(" the General Actions\r\n\r\nContinue with Delete?"),
                         ui::vbYesNo + ui::vbQuestion);
        if (core::MsgResult == ui::vbNo)
            return;
    }
    ThreeD::BusyPointer();
    bool answeredNo = false;
    // Deleting one action of an identifier that still uses general rows 5 and 6 first copies them,
    // say to 41 and 42, then deletes 41; the identifier keeps 42 and the general rows remain.
    changeGroup([&](GroupCopy& copy) {
        Step([&] {
            if (copy.rows)
                copy.rows->Close();
            if (copy.table)
                copy.table->Close();
        });
        // deleteEntry removes rows, not list entries, so the count and the indexes hold for the
        // whole loop.
        const int count = items.Count();
        for (int i = 1; i <= count && !answeredNo; ++i)
            if (items(i).Selected())
                answeredNo = !deleteEntry(*copy.database, items(i), wholeList);
    });
    // A No ends the command with what it deleted so far, and leaves the list as it is.
    if (!answeredNo)
        RefreshActions();
    ThreeD::DefaultPointer();
}
