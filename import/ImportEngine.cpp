// The custom import's engine: the bound source's rows staged in the work table Temp under generated
// column names (no text of the source ever enters SQL), then merged into Debts and Contacts by
// set-based statements, under the existing-debt policy, all in one transaction.
//
// Temp keeps every staged row to the end: a row that updated an existing debt is marked in `_Add2`
// and left out of the later steps rather than deleted, so that Temp itself still holds every invoice
// number of the import when the finalising looks them up, without a copy of it in Temp2.
//
// Which rows update existing debts, which clients are new and whose each debt is, is worked out instead
// by the program when every value compared has a hash of its own: grouping and looking up 100,000 rows
// in SQL costs several times as much. That takes one pass over the rows (OnePass.cpp), or two when a
// debt field takes its values through SQL's conversion (KeyedMerge.cpp). After the one pass, Temp holds
// only the rows that meet older data, and the finalising looks the numbers up in that pass's own list.
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/Files.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Recalc.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "core/Windows.h"
#include "import/ImportRun.h"
#include "import/MergeWriters.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include <cassert>
#include <cmath>
#include <limits>
#include <map>

using importing::Must;
using platform::Step;
using platform::Value;
using Solvanto_Source::SetStatusText;

namespace importing {

const QStringList DebtFields = {core::col::DebtAmount, core::col::PaidAmount, core::col::Description,
                                core::col::DebtDate, core::col::InvoiceNum};
const QStringList WorkTables = {"Temp", "Temp2"};

const QString NotMarked = QStringLiteral("Temp.[_Add2] IS NULL");

QString Column(int position) {
    return QStringLiteral("[C%1]").arg(position + 1);
}

db::FieldType StagedType(sources::FieldType type) {
    switch (type) {
    case sources::FieldType::Boolean:
        return db::FieldType::YesNo;
    case sources::FieldType::Currency:
        return db::FieldType::Currency;
    case sources::FieldType::Single:
    case sources::FieldType::Double:
        return db::FieldType::Double;
    case sources::FieldType::Date:
        return db::FieldType::DateTime;
    case sources::FieldType::Byte:
        return db::FieldType::Long;
    default:
        return db::FieldType::Memo;
    }
}

std::vector<db::FieldDef> WorkColumns(const sources::Recordset* rs) {
    std::vector<db::FieldDef> columns;
    if (rs)
        for (const sources::FieldDef& f : rs->Fields())
            columns.push_back({Column(f.position).mid(1).chopped(1), StagedType(f.type), 0, f.position});
    columns.push_back({QStringLiteral("_Add"), db::FieldType::Memo, 0, int(columns.size())});
    columns.push_back({QStringLiteral("_Add2"), db::FieldType::Memo, 0, int(columns.size())});
    columns.push_back({QStringLiteral("_Owner"), db::FieldType::Long, 0, int(columns.size())});
    return columns;
}

QString Converted(const QString& column, const Match& m) {
    const bool number = m.staged == db::FieldType::Double || m.staged == db::FieldType::Currency ||
                        m.staged == db::FieldType::Long;
    if (m.type == db::FieldType::DateTime && m.staged != db::FieldType::DateTime)
        return QStringLiteral("CDate(%1)").arg(column);
    if (m.type == db::FieldType::Currency && !number)
        return QStringLiteral("CCur(%1)").arg(column);
    return column;
}

void ImportRun::readMatching() {
    const sources::Recordset* rs = w.Data1.Recordset();
    if (rs)
        for (const sources::FieldDef& f : rs->Fields()) {
            staged.resize(std::max(staged.size(), size_t(f.position) + 1), db::FieldType::Memo);
            staged[size_t(f.position)] = StagedType(f.type);
        }
    std::map<QString, db::FieldDef> fields;
    Step([&] {
        for (const QString& table : {core::table::Debts, core::table::Contacts})
            for (const db::FieldDef& f : database->Fields(table))
                fields[table + QLatin1Char('.') + f.name] = f;
    });
    bool debtPart = true; // the rows above the separator are the debts' fields
    for (int i = 1; i <= w.lstMatch.ListItems().Count(); ++i) {
        const ui::ListItem& row = w.lstMatch.ListItems()(i);
        if (row.Text().isEmpty()) {
            debtPart = false;
            continue;
        }
        if (row.Icon().IsEmpty() || !rs)
            continue;
        Match m;
        m.field = row.Text();
        for (const sources::FieldDef& f : rs->Fields())
            if (f.name == row.SubItems(1)) {
                m.source = f.position;
                m.staged = StagedType(f.type);
                m.column = f.name;
            }
        if (m.source < 0)
            continue;
        const auto field =
            fields.find((debtPart ? core::table::Debts : core::table::Contacts) + QLatin1Char('.') + m.field);
        m.type = field != fields.end() ? field->second.type : db::FieldType::Text;
        m.size = field != fields.end() ? field->second.size : 255;
        if (m.field == core::col::InvoiceNum)
            invoice = m.source;
        if (m.field == core::col::CompanyName)
            company = m.source;
        (DebtFields.contains(m.field, Qt::CaseInsensitive) ? debtRows : contactRows).push_back(m);
    }
}

// The check every row passes on its way in, over the matched fields, once the pre-step has left the
// debts that a row may update.
void ImportRun::startCheck() {
    std::vector<Target> targets;
    for (const std::vector<Match>* rows : {&debtRows, &contactRows})
        for (const Match& m : *rows)
            targets.push_back({m.field, m.column, m.source, m.type, m.size});
    const sources::Recordset* rs = w.Data1.Recordset();
    check =
        std::make_unique<RowCheck>(std::move(targets), invoice, company, rs ? size_t(rs->RecordCount()) : 0);
    if (invoice < 0 || company < 0)
        return;
    check->SetOlderNumbers(OlderInvoiceNumbers(*database, lastOldDebt));
}

// The invoice numbers of the debts there already.
FoldedTexts ImportRun::olderNumbers() {
    return OlderNumbers(*database, lastOldDebt);
}

// One summary of the rows that did not go in as they stood, the whole list beside the log, and of the
// debts there before that the policy changed.
void ImportRun::reportRows() {
    if (check)
        ReportRows(*check, older);
}

namespace {

// The run's last step, whichever way the run ends (through, cancelled or failed): the progress bar at
// rest and the window unloaded, so that no failure leaves it with its controls hidden and disabled.
class RunEnd {
public:
    explicit RunEnd(frmImport& window) : w_(window) {}
    ~RunEnd() {
        importing::SetProgress(0);
        importing::SetProgressMax(100);
        platform::TrySilently([] { ui::DoEvents(); });
        platform::Step([this] { w_.Unload(); });
        ThreeD::DefaultPointer();
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    frmImport& w_;
};

} // namespace

std::vector<MergeWay>& MergeWaysTaken() {
    static std::vector<MergeWay> taken;
    return taken;
}

void ImportRun::Run() {
    const RunEnd end(w);
    MergeWaysTaken().clear();
    ThreeD::BusyPointer();
    for (ui::Frame* f : {&w.Frame2, &w.Frame3, &w.Frame4})
        Step([&] { f->SetVisible(false); });
    for (ui::Control* c : std::initializer_list<ui::Control*>{&w.cmdCancel, &w.cmdGo, &w.cmdStart,
                                                              &w.cmdOptions, &w.cmdSave, &w.cboImport})
        Step([&] { c->SetEnabled(false); });
    ui::DoEvents();
    importing::Pause();
    bool committed = false;
    std::optional<core::UserDb> user;
    if (Step([&] { user.emplace(); })) {
        database = &**user;
        importing::DropTables(*database, WorkTables);
        importing::SetProgress(0);
        importing::ShowProgress();
        readMatching();
        option = importing::ImportOption();
        older.policy = importing::PolicyOf(option);
        committed = importing::InOneMerge(*database, [this] {
            preStep();
            if (cancelled)
                throw importing::Abandoned{};
            lastOldDebt = numberOf(QStringLiteral("SELECT coalesce(max(ID), 0) FROM Debts"));
            startCheck();
            merge();
            keysInRange();
            clearPaidFlags();
            importing::SetProgress(100);
            recalculate();
            finalise();
            // Inside the transaction, so that the commit need not write the work tables' pages first.
            importing::DropTables(*database, WorkTables);
        });
        importing::DropTables(*database, WorkTables);
        database = nullptr;
        Step([&] { user->Close(); }); // the compaction below needs the file closed
    }
    if (committed)
        reportRows();
    if (committed && invoice < 0)
        Step([] { core::TheWindows().CorrectNameFields(); });
    if (committed && importing::FastExit())
        Files_And_Stuff::CompactDataFile(core::DatabasePath, false);
}

// Every key the merge gave is one of the old engine's Long: the writers refuse the first past its
// range, and SQL, which numbers on past it, is held to it here.
void ImportRun::keysInRange() {
    for (const auto& [table, key] : {std::pair(core::table::Contacts, core::col::ContactID),
                                     std::pair(core::table::Debts, core::col::ID)})
        Must([&] {
            const Value highest = database->OpenRecordset("SELECT max(" + key + ") FROM " + table)->Field(0);
            if (!highest.isNull())
                db::LongKey(static_cast<int64_t>(highest.toDouble()));
        });
}

// Before the merge, options 0 and 1 delete or mark paid the unpaid debts; a clients-only import asks
// first.
void ImportRun::preStep() {
    if (option >= 2)
        return;
    SetStatusText(QStringLiteral("Preparing Database for Import..."));
    if (invoice < 0) {
        msg::ShowMessage(option == 0
                             ? QStringLiteral("Are You Sure that Want to Remove all your Non-Paid Debts?")
                             : QStringLiteral("Are You Sure that Want to Set all your Debts To Paid?"),
                         ui::vbYesNoCancel + ui::vbQuestion, QString());
        if (core::MsgResult == ui::vbCancel) {
            cancelled = true;
            return;
        }
        if (core::MsgResult == ui::vbNo)
            return;
    }
    ui::DoEvents();
    Must([&] { older.count = database->Execute(importing::UnpaidDebtsBefore(option)); });
}

// The work table Temp gets every row to import; with a plan, each row's mark and owner too.
void ImportRun::stage(const Plan* plan) {
    SetStatusText(QStringLiteral("Importing, Please Wait..."));
    importing::SetProgressMax(100);
    ui::DoEvents();
    createTemp();
    copyRows(plan);
    rowsStaged();
}

void ImportRun::createTemp() {
    Must([&] { database->CreateTable(QStringLiteral("Temp"), WorkColumns(w.Data1.Recordset())); });
}

// The progress and status once the rows are staged.
void ImportRun::rowsStaged() {
    topUp();
    SetStatusText(QStringLiteral("Validating Data, This May Take Several Minutes to Complete..."));
    importing::SetProgress(0);
    importing::SetProgress(20); // the rows without an invoice number were left out by the copy
    importing::SetProgress(30);
}

// Every source row from the start row on that the row check takes, read through a clone so that the
// data control's own row stays where it is. When the invoice is matched, a row without an invoice
// number is passed over: it would never be imported.
void ImportRun::eachRow(const std::function<void(std::vector<Value>&)>& take, bool showProgress) {
    const sources::Recordset* rs = w.Data1.Recordset();
    if (!rs)
        return;
    const long skip = std::max(0L, long(vb::Val(w.lstMatch.Tag())) - 1);
    std::unique_ptr<sources::Recordset> clone = rs->Clone();
    const int fields = clone->FieldCount();
    if (fields == 0)
        return;
    std::vector<Value> values(static_cast<size_t>(fields));
    int shown = -1;
    for (long row = 0; !clone->EOF_(); ++row, clone->MoveNext()) {
        if (row < skip) {
            check->Skip(row, Reason::BeforeStart);
            continue;
        }
        if (check->Short(row, clone->FieldsInRow(), fields))
            continue;
        if (invoice >= 0 && (values[size_t(invoice)] = clone->Field(invoice)).isNull()) {
            check->Skip(row, Reason::NoInvoice);
            continue;
        }
        for (int f = 0; f < fields; ++f)
            if (f != invoice)
                values[size_t(f)] = clone->Field(f);
        if (!check->Take(row, values, true))
            continue;
        take(values);
        const int percent = int(std::lround(clone->PercentPosition()));
        if (showProgress && percent != shown) {
            shown = percent;
            importing::SetProgress(percent);
            ui::DoEvents();
        }
    }
}

// Every row; with a plan, each with its mark and owner.
void ImportRun::copyRows(const Plan* plan) {
    const sources::Recordset* rs = w.Data1.Recordset();
    if (!rs || rs->FieldCount() == 0)
        return;
    StagedRows rows(*this, plan != nullptr);
    size_t at = 0;
    eachRow(
        [&](std::vector<Value>& row) {
            if (!plan)
                return rows.Add(row);
            assert(at < plan->marked.size()); // the same rows as the plan's pass
            rows.Add(row, plan->marked[at], plan->OwnerOf(at));
            ++at;
        },
        true);
    rows.Flush();
}

void ImportRun::topUp() {
    double value = 0;
    if (ui::ProgressBar* bar = core::FrameProgressBar())
        value = bar->Value();
    while (value < 100) {
        value = value >= 95 ? 100 : value + 5;
        importing::SetProgress(value);
        importing::Pause();
    }
}

QString ImportRun::list(const std::vector<Match>& rows,
                        const std::function<QString(const Match&)>& piece) const {
    QStringList parts;
    for (const Match& m : rows)
        parts << piece(m);
    return parts.join(QStringLiteral(", "));
}

int ImportRun::count(const QString& sql) {
    int n = 0;
    Must([&] { n = vb::CLng(database->OpenRecordset(sql)->Field(0)); });
    return n;
}

// Whether a table (a fixed name of the engine's) has a row meeting the condition (the engine's own SQL).
bool ImportRun::any(const QString& table, const QString& condition) {
    return count("SELECT EXISTS (SELECT 1 FROM " + table + " WHERE " + condition + ")") != 0;
}

// A row whose invoice number is a debt's (of any client, in any case) updates that debt and is marked
// with a blank in `_Add2`, which leaves it out of the rest of the merge. The invoice number is
// compared as text, as the column `_Add2` would hold it.
void ImportRun::existingDebts(bool markInSql) {
    if (invoice >= 0) {
        const QString number = "CAST(Temp." + Column(invoice) + " AS TEXT)";
        // With no debt at all, nothing is looked up.
        const bool anyDebt = any(QStringLiteral("Debts"), QStringLiteral("1"));
        if (!debtRows.empty() && anyDebt)
            exec("UPDATE Debts SET " +
                 list(debtRows,
                      [](const Match& m) {
                          return "[" + m.field + "] = " + Converted("Temp." + Column(m.source), m);
                      }) +
                 " FROM Temp WHERE Debts.InvoiceNum = " + number +
                 " COLLATE NOCASE AND Debts.ID <= " + QString::number(lastOldDebt) +
                 // Rows marked already are the only ones whose number an older debt has.
                 (markInSql ? QString() : QStringLiteral(" AND Temp.[_Add2] IS NOT NULL")));
        if (markInSql)
            exec("UPDATE Temp SET [_Add2] = ' ' WHERE " + number + " = ' '" +
                 (anyDebt ? " OR EXISTS (SELECT 1 FROM Debts WHERE Debts.InvoiceNum = " + number +
                                " COLLATE NOCASE)"
                          : QString()));
    }
    importing::SetProgress(40);
    // Only the finalising still looks debts up by number, and it goes the other way: the index would
    // just slow down the debt insert.
    exec(QStringLiteral("DROP INDEX IF EXISTS ImportDebtsInvoice"));
}

// The other rows update the contacts of their company name, or add one contact per distinct set of
// contact values, in the order each set first comes, with the values of its first row.
void ImportRun::contacts() {
    if (company < 0 || !any(QStringLiteral("Temp"), NotMarked)) {
        importing::SetProgress(60);
        return;
    }
    updateExistingContacts(std::numeric_limits<long long>::max());
    // The rows are grouped first and each group looked up once: its rows share the company name. With
    // min() among the columns, the group's other columns are those of the row it picks.
    QStringList values, named;
    for (const Match& m : contactRows) {
        values << QStringLiteral("[V%1]").arg(values.size() + 1);
        named << Converted("Temp." + Column(m.source), m) + " AS " + values.back();
    }
    exec("INSERT INTO Contacts (" + list(contactRows, [](const Match& m) { return "[" + m.field + "]"; }) +
         ") SELECT " + values.join(", ") + " FROM (SELECT " + named.join(", ") + ", Temp." + Column(company) +
         " AS [Company], min(Temp.rowid) AS [First] FROM Temp WHERE " + NotMarked + " GROUP BY " +
         list(contactRows, [](const Match& m) { return "Temp." + Column(m.source) + " COLLATE NOCASE"; }) +
         ") AS New WHERE NOT EXISTS (SELECT 1 FROM Contacts WHERE Contacts.CompanyName = New.[Company] "
         "COLLATE NOCASE) ORDER BY New.[First]");
    importing::SetProgress(60);
}

// The rows not marked update the clients of their company name up to ContactID `upTo`: those that were
// there before the import.
void ImportRun::updateExistingContacts(long long upTo) {
    const QString older = QStringLiteral("Contacts.ContactID <= %1").arg(upTo);
    if (!any(QStringLiteral("Contacts"), older))
        return;
    exec("UPDATE Contacts SET " +
         list(contactRows,
              [](const Match& m) {
                  return "[" + m.field + "] = " + Converted("Temp." + Column(m.source), m);
              }) +
         " FROM Temp WHERE Contacts.CompanyName = Temp." + Column(company) + " COLLATE NOCASE AND " +
         NotMarked + " AND " + older);
}

// The quickest way that can take the rows: one pass over them, else two, else SQL's.
void ImportRun::merge() {
    switch (mergeInOnePass()) {
    case Merged::Done:
        return;
    case Merged::InTwoPasses:
        if (mergeByKeys())
            return;
        break;
    case Merged::InSql:
        break;
    }
    mergeInSql();
}

void ImportRun::mergeInSql() {
    MergeWaysTaken().push_back(MergeWay::Sql);
    stage();
    existingDebts();
    contacts();
    insertDebts();
}

// The rows left become debts of the contact of their company name (the lowest ContactID when several
// share it). An import that matched no debt field adds none. Each debt is given the amount due the
// recalculation run would give it, so that the run finds little to rewrite. The client is the one
// staged with the row, or else looked up by the company name.
void ImportRun::insertDebts(bool ownersStaged) {
    importing::SetProgress(80);
    if (debtRows.empty() || company < 0)
        return;
    const auto amount = [&](const QString& field) {
        for (const Match& m : debtRows)
            if (m.field == field)
                return Converted("Staged." + Column(m.source), m);
        return QStringLiteral("NULL");
    };
    QStringList sources; // the columns the debts take
    for (const Match& m : debtRows)
        if (!sources.contains("Temp." + Column(m.source)))
            sources << "Temp." + Column(m.source);
    const QString ownerIndex =
        ownerIndexToRebuild(numberOf(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM Temp")));
    if (!ownerIndex.isEmpty())
        exec(QStringLiteral("DROP INDEX DebtsContactID"));
    // A looked-up owner is found once a row: the subquery, which its OFFSET keeps from being merged into
    // the outer query, runs as a coroutine.
    const QString owner = ownersStaged
                              ? QStringLiteral("Temp.[_Owner]")
                              : "(SELECT min(ContactID) FROM Contacts WHERE Contacts.CompanyName = Temp." +
                                    Column(company) + " COLLATE NOCASE)";
    exec("INSERT INTO Debts (ContactID, " +
         list(debtRows, [](const Match& m) { return "[" + m.field + "]"; }) +
         ", [Amount Due]) SELECT Owner, " +
         list(debtRows, [](const Match& m) { return Converted("Staged." + Column(m.source), m); }) + ", " +
         core::AmountDueExpression(amount(core::col::DebtAmount), amount(core::col::PaidAmount)) +
         " FROM (SELECT " + owner + " AS Owner, " + sources.join(", ") + " FROM Temp WHERE " + NotMarked +
         (ownersStaged ? QString() : QStringLiteral(" LIMIT -1 OFFSET 0")) +
         ") AS Staged WHERE Owner IS NOT NULL");
    if (!ownerIndex.isEmpty())
        exec(ownerIndex);
}

// The statement that makes the debts' index by owner, when the import adds at least as many debts as
// there are (`adding`, at most): then building the index afresh after the insert, one sort, costs less
// than keeping it up to date through an insertion at a scattered place for every new debt. "" otherwise.
QString ImportRun::ownerIndexToRebuild(long long adding) {
    QString sql;
    Must([&] {
        auto rows = database->OpenRecordset(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'DebtsContactID' "
                           "AND (SELECT count(*) FROM Debts) <= %1")
                .arg(adding));
        if (!rows->EOF_())
            sql = rows->Field(0).toString();
    });
    return sql;
}

// The number a query of the engine's own gives in its first column.
long long ImportRun::numberOf(const QString& sql) {
    long long n = 0;
    Must([&] { n = static_cast<long long>(database->OpenRecordset(sql)->Field(0).toDouble()); });
    return n;
}

// Every debt, old and new, loses its paid flag; the recalculation run sets it again from the amounts.
// The debts the merge added never set the flag, so only the older ones are looked at.
void ImportRun::clearPaidFlags() {
    exec(QStringLiteral("UPDATE Debts SET Paid = 0 WHERE ID <= %1 AND Paid IS NOT 0").arg(lastOldDebt));
}

// Options 3 and 4: the debts whose invoice number this import did not bring are marked paid (those
// already paid keep their payment) or deleted, and the recalculation runs again. The debts this import
// added carry its numbers, so only the older ones are looked up; when no debt changed, the run that
// preceded has left nothing for another to do.
void ImportRun::finalise() {
    if (option <= 2)
        return;
    SetStatusText(QStringLiteral("Finalising Settings..."));
    ui::DoEvents();
    if (invoice < 0)
        return;
    const QString old = QStringLiteral("Debts.ID <= %1").arg(lastOldDebt);
    if (!any(QStringLiteral("Debts"), old))
        return;
    if (keyed)
        return finaliseByKeys();
    exec("CREATE INDEX TempInvoice ON Temp (" + Column(invoice) + " COLLATE NOCASE)");
    const QString notImported = old + " AND NOT EXISTS (SELECT 1 FROM Temp WHERE Temp." + Column(invoice) +
                                " = Debts.InvoiceNum COLLATE NOCASE)";
    Must([&] { older.count = database->Execute(importing::DebtsNotImported(option, notImported)); });
    if (older.count > 0)
        recalculate();
}

// The recalculation run, told what is known of the debts the merge added.
void ImportRun::recalculate() {
    if (added)
        Solvanto_Source::RecalculateWithAddedDebts(*added);
    else
        Solvanto_Source::RecalculateDatabase();
}

} // namespace importing

void frmImport::DoImport() {
    importing::ImportRun(*this).Run();
}
