// The custom import's merge by keys in one pass over the rows: see ImportEngine.cpp.
#include "core/Columns.h"
#include "core/Placement.h"
#include "import/ImportRun.h"
#include "import/MergeWriters.h"

namespace importing {

using Solvanto_Source::SetStatusText;

namespace {

// Thrown when a row has a value without a hash: the pass is taken back and the merge goes by SQL.
struct GiveUp {};

} // namespace

// When every debt field takes its staged column's values as they come, the plan, the new clients and
// the debts need no more than one reading of the file: each row's debt goes in as the row is planned,
// each new client as its first row comes (with the key the table's numbering would give it, so that its
// debts know it at once), and only the rows that meet older data are staged, for SQL's updates. Nothing
// is kept per row. A value that has no hash (a typed source may hold one part way through a column)
// takes the whole pass back (a savepoint), and the merge goes by SQL alone, as the two passes would
// meet the same value.
ImportRun::Merged ImportRun::mergeInOnePass() {
    if (company < 0 || !keyedColumns())
        return Merged::InSql;
    if (!debtFieldsAsStaged())
        return Merged::InTwoPasses;
    MergeWaysTaken().push_back(MergeWay::OnePass);
    SetStatusText(QStringLiteral("Importing, Please Wait..."));
    importing::SetProgressMax(100);
    std::optional<db::Transaction> savepoint; // rolled back when the pass gives up
    Must([&] { savepoint.emplace(*database); });
    auto p = std::make_unique<Plan>();
    PlanPass pass = startPlan(*p);
    // The finalising looks up the import's numbers only when there are older debts.
    pass.finalising = option >= 3 && invoice >= 0 && lastOldDebt > 0;
    const long long before = p->firstKey - 1;
    // Inserts keep every index up to date; those that look older rows up are made again, over the
    // older rows only, when rows turn out to update them.
    exec(QStringLiteral("DROP INDEX ImportDebtsInvoice"));
    exec(QStringLiteral("DROP INDEX ImportContactsCompany"));
    const sources::Recordset* rs = w.Data1.Recordset();
    const QString ownerIndex = debtRows.empty() ? QString() : ownerIndexToRebuild(rs ? rs->RecordCount() : 0);
    if (!ownerIndex.isEmpty())
        exec(QStringLiteral("DROP INDEX DebtsContactID"));
    try {
        onePass(*p, pass);
    } catch (const GiveUp&) {
        return Merged::InSql;
    }
    pass = PlanPass();
    p->ForgetNames();
    p->ForgetClients();
    keyed = std::move(p);
    rowsStaged();
    if (keyed->meetsOlderData && any(QStringLiteral("Temp"), QStringLiteral("[_Add2] IS NOT NULL")))
        indexOlderRows(QStringLiteral("ImportDebtsInvoice ON Debts (InvoiceNum) WHERE ID <= %1"),
                       lastOldDebt);
    existingDebts(false);
    if (keyed->updatesClients) {
        indexOlderRows(
            QStringLiteral("ImportContactsCompany ON Contacts (CompanyName) WHERE ContactID <= %1"), before);
        updateExistingContacts(before);
    }
    importing::SetProgress(60);
    importing::SetProgress(80);
    if (!ownerIndex.isEmpty())
        exec(ownerIndex);
    Must([&] { savepoint->Commit(); });
    return Merged::Done;
}

// The rows read once: planned, and written as the plan finds them.
void ImportRun::onePass(Plan& p, PlanPass& pass) {
    createTemp();
    NewClients clients(*this);
    std::optional<NewDebts> debts;
    if (!debtRows.empty())
        debts.emplace(*this);
    StagedRows older(*this, true);
    eachRow(
        [&](std::vector<Value>& row) {
            const std::optional<RowPlan> r = planRow(p, pass, row);
            if (!r)
                throw GiveUp{};
            if (r->newClient)
                clients.Add(p.firstKey + p.newClients - 1,
                            [&](size_t i) { return row[size_t(contactRows[i].source)]; });
            const Value owner = p.OwnerOf(r->marked, r->company);
            if (debts && !owner.isNull())
                debts->Add(owner, row);
            if (p.MeetsOlderData(r->marked, r->company))
                older.Add(row, r->marked, owner);
        },
        true);
    if (debts) {
        debts->Flush();
        added = debts->Added();
    }
    older.Flush();
    clients.Finish();
}

// An index of the engine's own over the older rows only (`sql` names it, its table and column, with
// the highest older key left open): the rows this import added never need it.
void ImportRun::indexOlderRows(const QString& sql, long long upTo) {
    exec("CREATE INDEX " + sql.arg(upTo));
}

} // namespace importing
