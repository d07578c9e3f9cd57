#include "core/ListRecord.h"
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/shell/Files.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Solvanto_Source {

namespace {

// ---- the shared progress bar, advanced from the record position (0 to 100) of the walk ----

void StartProgress(ui::ProgressBar* bar) {
    if (!bar)
        return;
    bar->SetValue(0);
    bar->SetMax(100);
    bar->SetVisible(true);
    ui::DoEvents();
}

void ShowProgress(ui::ProgressBar* bar, const db::Recordset& rows) {
    if (bar)
        bar->SetValue(static_cast<int>(rows.PercentPosition()));
}

void EndProgress(ui::ProgressBar* bar) {
    if (bar)
        bar->SetValue(0);
}

// ---- busy phases: the normal pointer comes back before the status text clears ----

void BeginBusy(const QString& status) {
    ui::DoEvents();
    ThreeD::DefaultPointer();
    SetStatusText(status);
    ThreeD::BusyPointer();
}

void EndBusy() {
    ThreeD::DefaultPointer();
    SetStatusText(QString());
}

// ---- data access ----

// A result and, for a query with parameters, the definition it came from.
struct Rows {
    std::unique_ptr<db::QueryDef> query;
    std::unique_ptr<db::Recordset> set;
};

Rows OpenClients(db::Database& database, bool onlyWithDebts, bool personFocus, int16_t ageTab) {
    Rows rows;
    if (ageTab != 0) {
        rows.query = database.QueryDefs(QStringLiteral("qGetContactsPerTab"));
        rows.query->SetParameter(QStringLiteral("Which"), int(ageTab));
        rows.set = rows.query->OpenRecordset();
    } else if (personFocus) {
        rows.set = database.OpenRecordset(onlyWithDebts ? QStringLiteral("Contacts With Debts")
                                                        : QStringLiteral("qGetPersonContacts"));
    } else {
        rows.set = database.OpenRecordset(onlyWithDebts ? QStringLiteral("Companys With Debts")
                                                        : QStringLiteral("qGetContactCompany"));
    }
    return rows;
}

// Moves to the last row and back, so that the record position is known during the walk.
void CountRows(db::Recordset& rows) {
    if (rows.EOF_())
        return;
    rows.MoveLast();
    rows.MoveFirst();
}

QString TextOf(const platform::Value& value) {
    return value.isNull() ? QString() : value.toString();
}

int32_t KeyOf(const platform::Value& value) {
    return vb::CLng(NullToZero(value));
}

// The columns a client entry is made of, found once for the whole walk: the text's one or two
// (-1: none) and the key's.
struct ClientColumns {
    int text;
    int more;
    int key;
};

// The column Field finds by this name: the first whose name matches without regard to case; raises
// when there is none.
int ColumnOf(const db::Recordset& rows, const QString& name) {
    for (int i = 0; i < rows.FieldCount(); ++i) {
        if (rows.FieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    rows.Field(name); // raises the missing field's error
    return -1;
}

ClientColumns ClientColumnsOf(const db::Recordset& rows, bool personFocus) {
    if (personFocus)
        return {ColumnOf(rows, core::col::FirstName), ColumnOf(rows, core::col::LastName),
                ColumnOf(rows, core::col::ContactID)};
    return {ColumnOf(rows, core::col::CompanyName), -1, ColumnOf(rows, core::col::CompanyID)};
}

// Without leading and trailing blanks; most names have none, and then keep their text as it is.
QString Trimmed(QString text) {
    if (text.isEmpty() || (text.front() != u' ' && text.back() != u' '))
        return text;
    return vb::Trim(text);
}

// A person's first and last name, or the company name, trimmed; keyed by the row's key. The name is
// put together in one piece: this runs once per client of a long list.
ui::ListEntry ClientEntry(const db::Recordset& row, const ClientColumns& columns) {
    const QString text = TextOf(row.Field(columns.text));
    if (columns.more < 0)
        return {Trimmed(text), KeyOf(row.Field(columns.key))};
    const QString more = TextOf(row.Field(columns.more));
    QString name;
    name.reserve(text.size() + 1 + more.size());
    name.append(text).append(QLatin1Char(' ')).append(more);
    return {Trimmed(std::move(name)), KeyOf(row.Field(columns.key))};
}

// Reads every client into `entries` first, so that each list takes them in one go; what was read
// before a failure stays.
void ReadClients(db::Recordset& rows, bool personFocus, ui::ProgressBar* bar,
                 std::vector<ui::ListEntry>& entries) {
    CountRows(rows);
    if (rows.EOF_())
        return;
    const ClientColumns columns = ClientColumnsOf(rows, personFocus);
    entries.reserve(size_t(rows.RecordCount()));
    for (; !rows.EOF_(); rows.MoveNext()) {
        entries.push_back(ClientEntry(rows, columns));
        ShowProgress(bar, rows);
    }
}

void AddClients(db::Recordset& rows, bool personFocus, ui::ProgressBar* bar, ListRef first,
                std::optional<ListRef> second) {
    std::vector<ui::ListEntry> entries;
    platform::Step([&] { ReadClients(rows, personFocus, bar, entries); });
    const ui::ListBatch batch(std::move(entries)); // sorted once for both lists
    first.AddItems(batch);
    if (second)
        second->AddItems(batch);
}

void ChooseFirst(ListRef list) {
    if (list.ListCount() > 0)
        platform::Step([&] { list.SetListIndex(0); });
}

// The word processor the settings name, as stored; empty when none is named.
QString StoredWordProcessorPath() {
    const core::UserDb database;
    auto settings = database->OpenRecordset(core::table::Settings);
    return settings->EOF_() ? QString() : TrimNull(settings->Field(core::col::WPPath));
}

// Pairs of a source field and the first target field of exactly its name; unmatched fields are left out.
std::vector<std::pair<int, int>> MatchingFields(const db::Recordset& source, const db::Recordset& target) {
    std::vector<std::pair<int, int>> pairs;
    for (int s = 0; s < source.FieldCount(); ++s) {
        for (int t = 0; t < target.FieldCount(); ++t) {
            if (source.FieldName(s) == target.FieldName(t)) {
                pairs.emplace_back(s, t);
                break;
            }
        }
    }
    return pairs;
}

void CopyRow(const db::Recordset& source, db::Recordset& target,
             const std::vector<std::pair<int, int>>& pairs) {
    target.AddNew();
    try {
        for (const auto& [from, to] : pairs)
            target.SetField(to, source.Field(from));
        target.Update();
    } catch (...) {
        platform::TrySilently([&] { target.CancelUpdate(); });
        throw;
    }
}

} // namespace

void LoadClientList(ListRef first, bool onlyWithDebts, bool personFocus, ui::ProgressBar* bar,
                    std::optional<ListRef> second, int16_t ageTab) {
    BeginBusy(QStringLiteral("Loading Clients"));
    ui::DoEvents();
    first.Clear();
    if (second)
        second->Clear();
    std::optional<core::UserDb> database;
    platform::Step([&] { database.emplace(); });
    Rows rows;
    if (database &&
        platform::Step([&] { rows = OpenClients(**database, onlyWithDebts, personFocus, ageTab); })) {
        StartProgress(bar);
        platform::Step([&] { AddClients(*rows.set, personFocus, bar, first, second); });
        EndProgress(bar);
        ChooseFirst(first);
        if (second)
            ChooseFirst(*second);
    }
    EndBusy();
}

void AddListItem(ListRef list, const QString& text, int32_t key) {
    list.AddItem(text);
    list.SetItemData(list.NewIndex(), key);
}

int16_t FindItemData(ListRef list, const platform::Value& key) {
    const double wanted = vb::Val(TrimNull(key));
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.ItemData(i) == wanted)
            return static_cast<int16_t>(i);
    }
    return -1;
}

QString TrimNull(const platform::Value& value) {
    return vb::Trim(TextOf(value));
}

platform::Value NullToZero(const platform::Value& value) {
    return value.isNull() ? platform::Value(0) : value;
}

void LoadTemplateList(ListRef list) {
    ThreeD::BusyPointer();
    list.Clear();
    std::optional<core::UserDb> database;
    platform::Step([&] { database.emplace(); });
    std::unique_ptr<db::Recordset> rows;
    if (database)
        platform::Step([&] { rows = (*database)->OpenRecordset(QStringLiteral("qGetTemplates")); });
    if (!rows || rows->EOF_()) {
        msg::ShowMessage(QStringLiteral("No Templates Have Been Created!"), 0, core::AppTitle);
    } else {
        platform::Step([&] {
            for (; !rows->EOF_(); rows->MoveNext())
                AddListItem(list, TrimNull(rows->Field(core::col::TemplateName)),
                            KeyOf(rows->Field(core::col::ID)));
        });
        ChooseFirst(list);
    }
    ThreeD::DefaultPointer();
}

void LoadIdentifierList(ListRef list, ui::ProgressBar* bar) {
    BeginBusy(QStringLiteral("Loading Identifiers..."));
    list.Clear();
    std::optional<core::UserDb> database;
    platform::Step([&] { database.emplace(); });
    std::unique_ptr<db::Recordset> rows;
    if (database)
        platform::Step([&] { rows = (*database)->OpenRecordset(QStringLiteral("qGetIdentifiers")); });
    if (rows && !rows->EOF_()) {
        StartProgress(bar);
        std::vector<ui::ListEntry> identifiers; // put in at once, as what was read before a failure
        platform::Step([&] {
            for (CountRows(*rows); !rows->EOF_(); rows->MoveNext()) {
                identifiers.push_back({TrimNull(rows->Field(core::col::Identifier))});
                ShowProgress(bar, *rows);
            }
        });
        list.AddItems(std::move(identifiers));
        if (bar)
            bar->SetValue(bar->Max());
    }
    EndProgress(bar);
    ui::DoEvents();
    EndBusy();
}

bool FieldExists(const db::Recordset& recordset, const QString& name) {
    for (int i = 0; i < recordset.FieldCount(); ++i) {
        if (recordset.FieldName(i) == name)
            return true;
    }
    return false;
}

void CopyRecords(db::Recordset* source, db::Recordset* target, ui::ProgressBar* bar) {
    if (!source || !target || (source->EOF_() && source->BOF()))
        return;
    if (!platform::Step([&] { source->MoveFirst(); }))
        return;
    StartProgress(bar);
    const auto pairs = MatchingFields(*source, *target);
    while (!source->EOF_()) {
        platform::Step([&] { CopyRow(*source, *target, pairs); });
        ShowProgress(bar, *source);
        if (!platform::Step([&] { source->MoveNext(); }))
            break;
    }
    EndProgress(bar);
}

void DropTempTables(db::Database& database) {
    for (const QString& table : {core::table::Temp, core::table::Temp2}) {
        platform::Step([&] {
            if (database.TableNames().contains(table, Qt::CaseSensitive))
                database.DeleteTable(table);
        });
    }
}

QString GetWordProcessorPath() {
    const QString stored = StoredWordProcessorPath();
    if (stored.isEmpty())
        return QString();
    const QString path = shell::ResolvePath(stored);
    return shell::FileExists(path) ? path : QString();
}

bool HasIdentifiers(db::Database& database) {
    auto rows = database.OpenRecordset(QStringLiteral("qHasIdentifiers"));
    const bool any = !rows->EOF_();
    rows->Close();
    return any;
}

} // namespace Solvanto_Source
