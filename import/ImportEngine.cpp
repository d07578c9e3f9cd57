// The custom import's engine: the bound source's rows staged in the work table Temp under generated
// column names (no text of the source ever enters SQL), then merged into Debts and Contacts by
// set-based statements, under the existing-debt policy, all in one transaction.
//
// Temp keeps every staged row to the end: a row that updated an existing debt is marked in `_Add2`
// and left out of the later steps rather than deleted, so that Temp itself still holds every invoice
// number of the import when the finalising looks them up, without a copy of it in Temp2.
//
// Which rows update existing debts, which clients are new and whose each debt is, is worked out here in
// one pass over the rows when every value compared has a hash of its own (StagedKeys.h): grouping and
// looking up 100,000 rows in SQL costs several times as much. Otherwise SQL compares, with the same
// result.
#include "clients/frmCorrectNameFields.h"
#include "core/Files.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Recalc.h"
#include "core/ThreeD.h"
#include "import/EngineSteps.h"
#include "import/StagedKeys.h"
#include "import/frmImport.h"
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

namespace {

const QStringList DebtFields = {"DEBTAMOUNT", "PAIDAMOUNT", "DESCRIPTION", "DEBTDATE", "INVOICENUM"};
const QStringList WorkTables = {"Temp", "Temp2"};

// The rows of Temp that did not update an existing debt: the new debts and their contacts.
const QString NotMarked = QStringLiteral("Temp.[_Add2] IS NULL");

// The work table's column of source field `position`.
QString Column(int position) {
    return QStringLiteral("[C%1]").arg(position + 1);
}

// Integers go in as text, so that numeric invoice numbers compare with the debts' as text; text goes
// in without a size, so no value is cut.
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

// A matched row of the list: the user database's field and the source column it takes.
struct Match {
    QString field;
    int source = -1;
    db::FieldType type = db::FieldType::Text;   // the field's
    db::FieldType staged = db::FieldType::Memo; // the staged column's
};

// The columns the work tables take: a generated name for every field of the source, then the engine's
// own: `_Add`, `_Add2` (a blank marks a row that updated an existing debt) and `_Owner` (the client a
// row's debt goes to, when the merge worked it out before staging).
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

// A staged value as the user database's field takes it: text for dates and amounts converted as the old
// engine converted it on the way in; dates and numbers go as they are.
QString Converted(const QString& column, const Match& m) {
    const bool number = m.staged == db::FieldType::Double || m.staged == db::FieldType::Currency ||
                        m.staged == db::FieldType::Long;
    if (m.type == db::FieldType::DateTime && m.staged != db::FieldType::DateTime)
        return QStringLiteral("CDate(%1)").arg(column);
    if (m.type == db::FieldType::Currency && !number)
        return QStringLiteral("CCur(%1)").arg(column);
    return column;
}

} // namespace

// One run of the engine over the window's matching and bound source.
class ImportRun {
public:
    explicit ImportRun(frmImport& window) : w(window) {}

    void Run();

private:
    struct Plan;

    void readMatching();
    void preStep();
    void mergeInSql();
    bool mergeByKeys();
    std::optional<Plan> plan();
    bool keyedColumns() const;
    void addNewContacts(Plan& plan, long long before);
    void stage(const Plan* plan = nullptr);
    void eachRow(const std::function<void(const std::vector<Value>&)>& take, bool showProgress);
    void copyRows(const Plan* plan);
    void topUp();
    void existingDebts(bool markInSql = true);
    void contacts();
    void updateExistingContacts(long long upTo);
    void insertDebts(bool ownersStaged = false);
    QString ownerIndexToRebuild();
    void clearPaidFlags();
    void finalise();
    QString list(const std::vector<Match>& rows, const std::function<QString(const Match&)>& piece) const;
    int count(const QString& sql);
    bool any(const QString& table, const QString& condition);
    void exec(const QString& sql) {
        Must([&] { database->Execute(sql); });
    }

    frmImport& w;
    std::unique_ptr<db::Database> database;
    std::vector<Match> debtRows, contactRows;
    std::vector<db::FieldType> staged; // each source position's staged type
    int invoice = -1, company = -1;    // source positions
    int option = 3;
    bool cancelled = false;
    long long lastOldDebt = 0; // the highest debt key before the debt insert
};

// What the merge by keys works out before it stages a row: the rows that update an existing debt, the
// clients to add (a row for each set of client values not seen before, in the order they first come)
// and the client each row's debt goes to.
struct ImportRun::Plan {
    std::vector<char> marked;             // per staged row
    std::vector<int> company;             // per staged row: its company's number, -1 for none
    std::vector<int> owner;               // per company: the ContactID its debts go to, 0 until known
    std::vector<char> existing;           // per company: a client of that name was there before
    std::vector<std::vector<Value>> rows; // the first row of each set of client values
    std::vector<int> added;               // those of them that make new clients
    std::vector<int> addedCompany;        // the company of each

    Value OwnerOf(size_t row) const {
        const int c = company[row];
        return c < 0 || owner[size_t(c)] == 0 ? Value() : Value(owner[size_t(c)]);
    }
};

void frmImport::DoImport() {
    ImportRun(*this).Run();
}

void ImportRun::readMatching() {
    const sources::Recordset* rs = w.Data1.Recordset();
    if (rs)
        for (const sources::FieldDef& f : rs->Fields()) {
            staged.resize(std::max(staged.size(), size_t(f.position) + 1), db::FieldType::Memo);
            staged[size_t(f.position)] = StagedType(f.type);
        }
    std::map<QString, db::FieldType> types;
    Step([&] {
        for (const QString& table : {QStringLiteral("Debts"), QStringLiteral("Contacts")})
            for (const db::FieldDef& f : database->Fields(table))
                types[table + QLatin1Char('.') + f.name] = f.type;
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
        Match m{row.Text(), -1};
        for (const sources::FieldDef& f : rs->Fields())
            if (f.name == row.SubItems(1)) {
                m.source = f.position;
                m.staged = StagedType(f.type);
            }
        if (m.source < 0)
            continue;
        m.type = types.count((debtPart ? "Debts." : "Contacts.") + m.field)
                     ? types[(debtPart ? "Debts." : "Contacts.") + m.field]
                     : db::FieldType::Text;
        if (m.field == QLatin1String("InvoiceNum"))
            invoice = m.source;
        if (m.field == QLatin1String("CompanyName"))
            company = m.source;
        (DebtFields.contains(m.field.toUpper()) ? debtRows : contactRows).push_back(m);
    }
}

void ImportRun::Run() {
    ThreeD::BusyPointer();
    for (ui::Frame* f : {&w.Frame2, &w.Frame3, &w.Frame4})
        Step([&] { f->SetVisible(false); });
    for (ui::Control* c : std::initializer_list<ui::Control*>{&w.cmdCancel, &w.cmdGo, &w.cmdStart,
                                                              &w.cmdOptions, &w.cmdSave, &w.cboImport})
        Step([&] { c->SetEnabled(false); });
    ui::DoEvents();
    importing::Pause();
    bool committed = false;
    if (Step([&] { database = db::DBEngine::OpenDatabase(core::DatabasePath); })) {
        importing::DropTables(*database, WorkTables);
        importing::SetProgress(0);
        importing::ShowProgress();
        readMatching();
        option = importing::ImportOption();
        committed = importing::InOneMerge(*database, [this] {
            preStep();
            if (cancelled)
                throw importing::Abandoned{};
            if (!mergeByKeys())
                mergeInSql();
            clearPaidFlags();
            importing::SetProgress(100);
            Solvanto_Source::RecalculateDatabase();
            finalise();
            // Inside the transaction, so that the commit need not write the work tables' pages first.
            importing::DropTables(*database, WorkTables);
        });
        importing::DropTables(*database, WorkTables);
        Step([&] { database->Close(); });
    }
    if (committed && invoice < 0)
        Step([] { ui::Get<frmCorrectNameFields>().Show(ui::vbModal); });
    if (committed && importing::FastExit())
        Files_And_Stuff::CompactDataFile(core::DatabasePath, false);
    importing::SetProgress(0);
    importing::SetProgressMax(100);
    ui::DoEvents();
    w.Unload();
    ThreeD::DefaultPointer();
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
    exec(option == 1 ? "UPDATE Debts SET " + importing::MarkPaid + " WHERE Paid = 0"
                     : QStringLiteral("DELETE FROM Debts WHERE Paid = 0"));
}

// The work table Temp gets every row to import; with a plan, each row's mark and owner too.
void ImportRun::stage(const Plan* plan) {
    SetStatusText(QStringLiteral("Importing, Please Wait..."));
    importing::SetProgressMax(100);
    ui::DoEvents();
    Must([&] { database->CreateTable(QStringLiteral("Temp"), WorkColumns(w.Data1.Recordset())); });
    copyRows(plan);
    topUp();
    SetStatusText(QStringLiteral("Validating Data, This May Take Several Minutes to Complete..."));
    importing::SetProgress(0);
    importing::SetProgress(20); // the rows without an invoice number were left out by the copy
    importing::SetProgress(30);
}

// Every source row from the start row on, read through a clone so that the data control's own row
// stays where it is. When the invoice is matched, a row without an invoice number is passed over: it
// would never be imported.
void ImportRun::eachRow(const std::function<void(const std::vector<Value>&)>& take, bool showProgress) {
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
        if (row < skip)
            continue;
        for (int f = 0; f < fields; ++f)
            values[size_t(f)] = clone->Field(f);
        if (invoice >= 0 && values[size_t(invoice)].isNull())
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

void ImportRun::copyRows(const Plan* plan) {
    const sources::Recordset* rs = w.Data1.Recordset();
    if (!rs || rs->FieldCount() == 0)
        return;
    QStringList columns;
    for (int f = 0; f < rs->FieldCount(); ++f)
        columns << Column(f).mid(1).chopped(1);
    if (plan)
        columns << QStringLiteral("_Add2") << QStringLiteral("_Owner");
    std::unique_ptr<db::RowWriter> writer;
    Must([&] { writer = std::make_unique<db::RowWriter>(*database, QStringLiteral("Temp"), columns); });
    std::vector<Value> row;
    size_t index = 0;
    eachRow(
        [&](const std::vector<Value>& values) {
            row = values;
            if (plan) {
                row.emplace_back(plan->marked[index] ? Value(QStringLiteral(" ")) : Value());
                row.emplace_back(plan->OwnerOf(index));
            }
            ++index;
            Must([&] { writer->Add(row); });
        },
        true);
    Must([&] { writer->Flush(); });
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
                 " FROM Temp WHERE Debts.InvoiceNum = " + number + " COLLATE NOCASE");
        if (markInSql)
            exec("UPDATE Temp SET [_Add2] = ' ' WHERE " + number + " = ' '" +
                 (anyDebt ? " OR EXISTS (SELECT 1 FROM Debts WHERE Debts.InvoiceNum = " + number +
                                " COLLATE NOCASE)"
                          : QString()));
    }
    importing::SetProgress(40);
    // Only the finalising still looks debts up by number, and it goes the other way: the index would
    // just slow down the debt insert.
    exec(QStringLiteral("DROP INDEX ImportDebtsInvoice"));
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

void ImportRun::mergeInSql() {
    stage();
    existingDebts();
    contacts();
    insertDebts();
}

// The merge with its comparing done here rather than by SQL's grouping and look-ups, with the same
// result: the rows are read once to work out which update an existing debt, which clients are new and
// the client of each row's debt; the new clients are added, then the rows staged with their marks and
// clients, so that SQL only updates and inserts. False, with nothing done, when a value compared has no
// key of its own (StagedKeys.h).
bool ImportRun::mergeByKeys() {
    if (company < 0 || !keyedColumns())
        return false;
    SetStatusText(QStringLiteral("Importing, Please Wait..."));
    std::optional<Plan> p = plan();

    if (!p)
        return false;
    long long before = 0;
    Must([&] {
        before = static_cast<long long>(
            database->OpenRecordset(QStringLiteral("SELECT coalesce(max(ContactID), 0) FROM Contacts"))
                ->Field(0)
                .toDouble());
    });
    addNewContacts(*p, before);

    stage(&*p);

    existingDebts(false);

    updateExistingContacts(before);

    importing::SetProgress(60);
    insertDebts(true);

    return true;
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

// One pass over the rows: nothing when a value has no hash.
std::optional<ImportRun::Plan> ImportRun::plan() {
    using importing::FirstOf;
    Plan p;
    std::vector<QString> numbers; // the existing debts' invoice numbers
    FirstOf numberIndex;
    if (invoice >= 0)
        Must([&] {
            auto rows = database->OpenRecordset(
                QStringLiteral("SELECT InvoiceNum FROM Debts WHERE InvoiceNum IS NOT NULL"));
            for (; !rows->EOF_(); rows->MoveNext()) {
                const QString number = rows->Field(0).toString();
                const int n = int(numbers.size());
                if (numberIndex.findOrAdd(importing::FoldedHash(number), n, [&](int e) {
                        return importing::SameFolded(numbers[size_t(e)], number);
                    }) == n)
                    numbers.push_back(number);
            }
        });
    std::vector<QString> names; // by company number
    FirstOf companies;
    const auto companyOf = [&](const QString& name, bool existing) {
        const int next = int(names.size());
        const int c = companies.findOrAdd(importing::FoldedHash(name), next, [&](int e) {
            return importing::SameFolded(names[size_t(e)], name);
        });
        if (c == next) {
            names.push_back(name);
            p.owner.push_back(0);
            p.existing.push_back(existing);
        }
        return c;
    };
    Must([&] {
        auto rows = database->OpenRecordset(QStringLiteral(
            "SELECT ContactID, CompanyName FROM Contacts WHERE CompanyName IS NOT NULL ORDER BY ContactID"));
        for (; !rows->EOF_(); rows->MoveNext())
            if (const int c = companyOf(rows->Field(1).toString(), true); p.owner[size_t(c)] == 0)
                p.owner[size_t(c)] = vb::CLng(rows->Field(0));
    });
    FirstOf groups; // the sets of client values, by their first row in p.rows
    bool keyed = true;
    eachRow(
        [&](const std::vector<Value>& v) {
            if (!keyed)
                return;
            bool marked = false;
            if (invoice >= 0) {
                const std::optional<QString> number =
                    importing::StagedText(v[size_t(invoice)], staged[size_t(invoice)]);
                if (!(keyed = number.has_value()))
                    return;
                marked = *number == QLatin1String(" ") ||
                         numberIndex.find(importing::FoldedHash(*number), [&](int e) {
                             return importing::SameFolded(numbers[size_t(e)], *number);
                         }) >= 0;
            }
            p.marked.push_back(marked);
            p.company.push_back(-1);
            if (marked)
                return;
            uint64_t hash = 0;
            for (const Match& m : contactRows) {
                const std::optional<uint64_t> part =
                    importing::StagedHash(v[size_t(m.source)], staged[size_t(m.source)]);
                if (!(keyed = part.has_value()))
                    return;
                hash = (hash ^ *part) * 1099511628211u + 0x9e3779b97f4a7c15u;
            }
            const std::optional<QString> name =
                importing::StagedText(v[size_t(company)], db::FieldType::Memo);
            const int c = name ? companyOf(*name, false) : -1;
            p.company.back() = c;
            const int next = int(p.rows.size());
            const int group = groups.findOrAdd(hash, next, [&](int e) {
                return std::all_of(contactRows.begin(), contactRows.end(), [&](const Match& m) {
                    const size_t f = size_t(m.source);
                    return importing::SameStaged(p.rows[size_t(e)][f], v[f], staged[f]);
                });
            });
            if (group != next)
                return;
            p.rows.push_back(v);
            // A client of the company name that was there before takes the rows' debts instead.
            if (c < 0 || !p.existing[size_t(c)]) {
                p.added.push_back(next);
                p.addedCompany.push_back(c);
            }
        },
        false);
    if (!keyed)
        return std::nullopt;
    return p;
}

// Adds the new clients in the plan's order and gives each company without a client before the import
// the first client added for it. `before` is the highest ContactID before.
void ImportRun::addNewContacts(Plan& p, long long before) {
    if (p.added.empty())
        return;
    Must([&] { database->CreateTable(QStringLiteral("Temp2"), WorkColumns(w.Data1.Recordset())); });
    Must([&] {
        QStringList columns;
        for (size_t f = 0; f < p.rows.front().size(); ++f)
            columns << Column(int(f)).mid(1).chopped(1);
        db::RowWriter writer(*database, QStringLiteral("Temp2"), columns);
        for (const int row : p.added)
            writer.Add(p.rows[size_t(row)]);
        writer.Flush();
    });
    exec("INSERT INTO Contacts (" + list(contactRows, [](const Match& m) { return "[" + m.field + "]"; }) +
         ") SELECT " +
         list(contactRows, [](const Match& m) { return Converted("Temp2." + Column(m.source), m); }) +
         " FROM Temp2 ORDER BY Temp2.rowid");
    std::vector<int> ids;
    ids.reserve(p.added.size());
    Must([&] {
        auto rows = database->OpenRecordset(
            QStringLiteral("SELECT ContactID FROM Contacts WHERE ContactID > %1 ORDER BY ContactID")
                .arg(before));
        for (; !rows->EOF_(); rows->MoveNext())
            ids.push_back(vb::CLng(rows->Field(0)));
    });
    // Each added row is a new client with a key above every older one, in the order added.
    assert(ids.size() == p.added.size());
    for (size_t i = 0; i < ids.size() && i < p.addedCompany.size(); ++i)
        if (const int c = p.addedCompany[i]; c >= 0 && p.owner[size_t(c)] == 0)
            p.owner[size_t(c)] = ids[i];
    importing::DropTables(*database, {QStringLiteral("Temp2")});
}

// The rows left become debts of the contact of their company name (the lowest ContactID when several
// share it). An import that matched no debt field adds none. Each debt is given the amount due the
// recalculation run would give it, so that the run finds little to rewrite. The client is the one
// staged with the row, or else looked up by the company name.
void ImportRun::insertDebts(bool ownersStaged) {
    importing::SetProgress(80);
    Must([&] {
        lastOldDebt = static_cast<long long>(
            database->OpenRecordset("SELECT coalesce(max(ID), 0) FROM Debts")->Field(0).toDouble());
    });
    if (debtRows.empty() || company < 0)
        return;
    const auto amount = [&](const char* field) {
        for (const Match& m : debtRows)
            if (m.field == QLatin1String(field))
                return "coalesce(" + Converted("Staged." + Column(m.source), m) + ", 0)";
        return QStringLiteral("0");
    };
    QStringList sources; // the columns the debts take
    for (const Match& m : debtRows)
        if (!sources.contains("Temp." + Column(m.source)))
            sources << "Temp." + Column(m.source);
    const QString ownerIndex = ownerIndexToRebuild();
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
         amount("DebtAmount") + " - " + amount("PaidAmount") + " FROM (SELECT " + owner + " AS Owner, " +
         sources.join(", ") + " FROM Temp WHERE " + NotMarked +
         (ownersStaged ? QString() : QStringLiteral(" LIMIT -1 OFFSET 0")) +
         ") AS Staged WHERE Owner IS NOT NULL");
    if (!ownerIndex.isEmpty())
        exec(ownerIndex);
}

// The statement that makes the debts' index by owner, when the import stages at least as many rows as
// there are debts: then building the index afresh after the insert, one sort, costs less than keeping
// it up to date through an insertion at a scattered place for every new debt. "" otherwise.
QString ImportRun::ownerIndexToRebuild() {
    QString sql;
    Must([&] {
        auto rows = database->OpenRecordset(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'DebtsContactID' "
                           "AND (SELECT count(*) FROM Debts) <= (SELECT coalesce(max(rowid), 0) FROM Temp)"));
        if (!rows->EOF_())
            sql = rows->Field(0).toString();
    });
    return sql;
}

// Every debt, old and new, loses its paid flag; the recalculation run sets it again from the amounts.
void ImportRun::clearPaidFlags() {
    exec(QStringLiteral("UPDATE Debts SET Paid = 0 WHERE Paid IS NOT 0"));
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
    exec("CREATE INDEX TempInvoice ON Temp (" + Column(invoice) + " COLLATE NOCASE)");
    const QString notImported = old + " AND NOT EXISTS (SELECT 1 FROM Temp WHERE Temp." + Column(invoice) +
                                " = Debts.InvoiceNum COLLATE NOCASE)";
    int changed = 0;
    Must([&] {
        changed = database->Execute(option == 3 ? "UPDATE Debts SET " + importing::MarkPaid + " WHERE " +
                                                      notImported + " AND Paid IS NOT 1"
                                                : "DELETE FROM Debts WHERE " + notImported);
    });
    if (changed > 0)
        Solvanto_Source::RecalculateDatabase();
}
