// The custom import's merge by keys: see ImportEngine.cpp.
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "core/Recalc.h"
#include "import/ImportRun.h"
#include "import/MergeWriters.h"
#include "import/StagedKeys.h"
#include <cassert>

namespace importing {

using Solvanto_Source::SetStatusText;

// The merge with its comparing done here rather than by SQL's grouping and look-ups, with the same
// result, when a debt field takes its value through SQL's conversion (so that the one pass cannot write
// the debts straight from the rows): the rows are read once to work out which update an existing debt,
// which clients are new and the client of each row's debt; the new clients are added; every row is
// staged with its mark and client, and SQL inserts the debts. False, with nothing done, when a value
// compared has no hash of its own (StagedKeys.h).
bool ImportRun::mergeByKeys() {
    assert(company >= 0 && keyedColumns()); // the one pass looked before it handed the merge on
    MergeWaysTaken().push_back(MergeWay::TwoPasses);
    SetStatusText(QStringLiteral("Importing, Please Wait..."));
    importing::SetProgressMax(100);
    std::optional<Plan> p = plan();
    if (!p)
        return false;
    const long long before = p->firstKey - 1;
    // With no row for an older client, nothing looks clients up by name any more.
    if (!p->updatesClients)
        exec(QStringLiteral("DROP INDEX ImportContactsCompany"));
    addNewContacts(*p);
    p->ForgetClients();
    stage(&*p);
    existingDebts(false);
    if (p->updatesClients)
        updateExistingContacts(before);
    importing::SetProgress(60);
    insertDebts(true);
    return true;
}

namespace {

enum class Affinity { Text, Real, Numeric, Integer };

// How SQLite treats a column of the type the program declares.
Affinity AffinityOf(db::FieldType type) {
    switch (type) {
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return Affinity::Text;
    case db::FieldType::Double:
        return Affinity::Real;
    case db::FieldType::Counter:
    case db::FieldType::Integer:
        return Affinity::Integer;
    default:
        return Affinity::Numeric;
    }
}

} // namespace

// Whether a debt field takes its staged column's values as they come: unconverted, into a column that
// treats them as the work table's column did (a decimal column's numbers are stored as a number column
// stores them).
bool TakesAsStaged(const Match& m) {
    if (Converted(QStringLiteral("x"), m) != QLatin1String("x"))
        return false;
    const Affinity staged = AffinityOf(m.staged), field = AffinityOf(m.type);
    return staged == field || (staged == Affinity::Real && field == Affinity::Numeric);
}

// Whether every debt field takes its staged column's values as they come.
bool ImportRun::debtFieldsAsStaged() const {
    return std::all_of(debtRows.begin(), debtRows.end(), TakesAsStaged);
}

// Options 3 and 4 when Temp holds only the rows that met older data: the older debts whose number the
// import did not bring, found here, are marked paid (those already paid keep their payment) or deleted.
void ImportRun::finaliseByKeys() {
    const Plan& p = *keyed;
    std::vector<Value> gone;
    Must([&] {
        auto rows = database->OpenRecordset(
            QStringLiteral("SELECT ID, InvoiceNum FROM Debts WHERE ID <= %1").arg(lastOldDebt));
        for (; !rows->EOF_(); rows->MoveNext()) {
            const Value number = rows->Field(1);
            if (number.isNull() || p.numbers.find(number.toString()) < 0)
                gone.push_back(rows->Field(0));
        }
    });
    if (gone.empty())
        return;
    Must([&] {
        database->CreateTable(QStringLiteral("Temp2"), {{QStringLiteral("ID"), db::FieldType::Long, 0, 0}});
        db::RowWriter writer(*database, QStringLiteral("Temp2"), {QStringLiteral("ID")});
        for (const Value& id : gone)
            writer.Add({id});
        writer.Flush();
    });
    const QString chosen = QStringLiteral("ID IN (SELECT ID FROM Temp2)");
    Must([&] { older.count = database->Execute(importing::DebtsNotImported(option, chosen)); });
    importing::DropTables(*database, {QStringLiteral("Temp2")});
    if (older.count > 0)
        recalculate();
}

// Whether every column compared has keys: the invoice number and company name in text columns, the
// client values in text or number columns.
bool ImportRun::keyedColumns() const {
    const auto kind = [&](int position) { return staged.at(size_t(position)); };
    if ((invoice >= 0 && kind(invoice) != db::FieldType::Memo) || kind(company) != db::FieldType::Memo)
        return false;
    return std::all_of(contactRows.begin(), contactRows.end(), [&](const Match& m) {
        return kind(m.source) == db::FieldType::Memo || kind(m.source) == db::FieldType::Double;
    });
}

// The plan's start: the older data read, the keys of the new clients to be.
ImportRun::PlanPass ImportRun::startPlan(Plan& p) {
    p.width = contactRows.size();
    for (size_t i = 0; i < contactRows.size() && p.companyPlace < 0; ++i)
        p.companyPlace = contactRows[i].source == company ? int(i) : -1;
    Must([&] { p.firstKey = database->NextKey(core::table::Contacts, core::col::ContactID); });
    PlanPass pass;
    readOlderData(p, pass);
    return pass;
}

// One pass over the rows: nothing when a value has no hash.
std::optional<ImportRun::Plan> ImportRun::plan() {
    Plan p;
    PlanPass pass = startPlan(p);
    if (const sources::Recordset* rs = w.Data1.Recordset()) { // grown once rather than row by row
        const auto rows = size_t(rs->RecordCount());
        p.marked.reserve(rows);
        p.company.reserve(rows);
    }
    bool hashable = true;
    // The reading of the rows shows on the progress bar, as the staging does on the other way.
    eachRow(
        [&](std::vector<Value>& row) {
            const std::optional<RowPlan> r = hashable ? planRow(p, pass, row) : std::nullopt;
            hashable = r.has_value();
            if (!r)
                return;
            p.marked.push_back(r->marked);
            p.company.push_back(r->company);
            if (r->newClient)
                p.added.push_back(p.Sets() - 1);
        },
        true);
    if (!hashable)
        return std::nullopt;
    pass = PlanPass(); // its look-ups go back with the names
    p.ForgetNames();
    return p;
}

// The invoice numbers of the existing debts, and the clients by company name, the lowest ContactID first.
void ImportRun::readOlderData(Plan& p, PlanPass& pass) {
    if (invoice >= 0)
        pass.older = olderNumbers();
    Must([&] {
        auto rows = database->OpenRecordset(QStringLiteral(
            "SELECT ContactID, CompanyName FROM Contacts WHERE CompanyName IS NOT NULL ORDER BY ContactID"));
        for (; !rows->EOF_(); rows->MoveNext()) {
            const QString name = rows->Field(1).toString();
            if (const int c = p.CompanyOf(Value(name), FoldedHash(name), -1); !p.owner[size_t(c)])
                p.owner[size_t(c)] = vb::CLng(rows->Field(0));
        }
    });
}

// Whether the row updates an existing debt (or has a blank number); the import's numbers are listed
// on the way. Nothing when the number has no hash.
std::optional<bool> ImportRun::marks(Plan& p, PlanPass& pass, const std::vector<Value>& v) {
    if (invoice < 0)
        return false;
    const Value& value = v[size_t(invoice)];
    const std::optional<QStringView> number = StagedText(value, staged[size_t(invoice)], pass.digits);
    if (!number)
        return std::nullopt;
    const uint64_t hash = FoldedHash(*number);
    if (pass.finalising)
        p.numbers.add(*number, hash);
    return *number == QLatin1String(" ") || pass.older.find(*number, hash) >= 0;
}

// One row of the plan: its mark, its company, whether its client values make a new client, whose key
// is then the next. Nothing when a value has no hash.
std::optional<ImportRun::RowPlan> ImportRun::planRow(Plan& p, PlanPass& pass, const std::vector<Value>& v) {
    const std::optional<bool> marked = marks(p, pass, v);
    if (!marked)
        return std::nullopt;
    RowPlan r;
    r.marked = *marked;
    p.meetsOlderData = p.meetsOlderData || *marked;
    if (*marked)
        return r;
    uint64_t hash = 0, companyHash = 0;
    for (const Match& m : contactRows) {
        const std::optional<uint64_t> part = StagedHash(v[size_t(m.source)], staged[size_t(m.source)]);
        if (!part)
            return std::nullopt;
        hash = (hash ^ *part) * 1099511628211u + 0x9e3779b97f4a7c15u;
        companyHash = m.source == company ? *part : companyHash;
    }
    // The rows of a set share its company: the name is looked up only for a new set.
    const int next = p.Sets();
    const int group = pass.groups.findOrAdd(hash, next, [&](int e) {
        for (size_t i = 0; i < contactRows.size(); ++i) {
            const size_t f = size_t(contactRows[i].source);
            if (!p.clients.same(size_t(e) * p.width + i, v[f], staged[f]))
                return false;
        }
        return true;
    });
    int c = group == next ? -1 : p.setCompany[size_t(group)];
    if (group == next) {
        // Only the client values are kept: a large file's sets cost no more than they need.
        for (const Match& m : contactRows)
            p.clients.push_back(v[size_t(m.source)]);
        const Value& name = v[size_t(company)];
        c = name.isNull() ? -1 : p.CompanyOf(name, companyHash, next);
        p.setCompany.push_back(c);
        // A client of the company name that was there before takes the rows' debts instead; a new
        // company's debts go to the first client added for it.
        r.newClient = c < 0 || !p.existing[size_t(c)];
        const long long key = p.firstKey + p.newClients;
        p.newClients += r.newClient ? 1 : 0;
        if (r.newClient && c >= 0 && !p.owner[size_t(c)])
            p.owner[size_t(c)] = db::LongKey(key);
    }
    r.company = c;
    p.updatesClients = p.updatesClients || (c >= 0 && p.existing[size_t(c)]);
    p.meetsOlderData = p.meetsOlderData || p.updatesClients;
    return r;
}

// The look-ups of the company names go once every row is planned, so that the new clients and the
// database's cache take their memory rather than more.
void ImportRun::Plan::ForgetNames() {
    olderNames = {};
    companies = {};
    namedBy = {};
    setCompany = {};
}

// The client values go once the new clients are in, before the debts go in: the rest of the merge
// needs only each row's mark and owner. The memory is left to the allocator rather than trimmed back
// to the system: a trim costs a small file's import a fifth of its time, and the debts and the database's
// cache take the memory freed here.
void ImportRun::Plan::ForgetClients() {
    clients = {};
    added = {};
}

// Adds the new clients in the plan's order, with the keys the plan gave them.
void ImportRun::addNewContacts(Plan& p) {
    NewClients clients(*this);
    for (size_t i = 0; i < p.added.size(); ++i)
        clients.Add(p.firstKey + (long long)i, [&](size_t v) { return p.ClientValue(p.added[i], v); });
    clients.Finish();
}

} // namespace importing
