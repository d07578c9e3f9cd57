// The company-file import's engine: XAData.mdb narrowed to the open receivable invoices, then the
// customers merged into Contacts and the invoices into Debts, under the existing-debt policy, in one
// transaction of the user database.
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/ImportRows.h"
#include "core/Placement.h"
#include "core/Recalc.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "import/EngineSteps.h"
#include "import/Xantala.h"
#include "import/frmImportXA.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"

using importing::Must;
using platform::Step;
using Solvanto_Source::SetStatusText;

namespace {

const QStringList WorkTables = {"Temp", "Temp2", "TempCust"};

// Runs a statement of the engine's own; the rows it changed.
long Exec(db::Database& database, const QString& sql) {
    long changed = 0;
    Must([&] { changed = database.Execute(sql); });
    return changed;
}

// Only open invoices of receivable accounts stay: a file without such an account keeps no transaction.
void NarrowToOpenInvoices(db::Database& xa) {
    SetStatusText(QStringLiteral("Removing Un-nessccary Records..."));
    for (const char* sql :
         {"DELETE FROM XA_ACCNT WHERE AccntType IS NOT 'AR'",
          "DELETE FROM XA_TRNS WHERE Accnt NOT IN (SELECT Name FROM XA_ACCNT WHERE Name IS NOT NULL)",
          "DELETE FROM XA_TRNS WHERE Accnt IS NULL OR Accnt = ''",
          "DELETE FROM XA_TRNS WHERE TrnsType = 'PAYMENT'", "DELETE FROM XA_TRNS WHERE Paid = 'Y'"})
        Exec(xa, QString::fromLatin1(sql));
}

// A work table laid out as a table of XAData.mdb, holding its rows.
void CopyTable(db::Database& xa, const QString& from, db::Database& user, const QString& to) {
    std::vector<db::FieldDef> fields;
    Must([&] { fields = xa.Fields(from); });
    Must([&] { user.CreateTable(to, fields); });
    std::unique_ptr<db::Recordset> source, target;
    Must([&] {
        source = xa.OpenRecordset(from);
        target = user.OpenRecordset(to);
    });
    importing::SetProgress(0);
    importing::ShowProgress();
    while (!source->EOF_()) {
        Must([&] {
            target->AddNew();
            for (int i = 0; i < source->FieldCount(); ++i)
                target->SetField(i, source->Field(i));
            target->Update();
            source->MoveNext();
        });
        importing::SetProgress(source->PercentPosition());
        ui::DoEvents();
    }
}

// "12/25/03" (month, day, year) becomes "25/12/2003"; a text of another shape stays as it is.
QString DayFirst(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return text;
    bool ok = false;
    int year = parts.at(2).trimmed().toInt(&ok);
    if (!ok)
        return text;
    if (parts.at(2).trimmed().size() <= 2)
        year += year < 30 ? 2000 : 1900;
    return parts.at(1) + QLatin1Char('/') + parts.at(0) + QLatin1Char('/') + QString::number(year);
}

void RewriteDueDates(db::Database& user) {
    std::unique_ptr<db::Recordset> rows;
    Must([&] {
        rows =
            user.OpenRecordset(QStringLiteral("SELECT rowid, DueDate FROM Temp WHERE DueDate IS NOT NULL"));
    });
    while (!rows->EOF_()) {
        Must([&] {
            const platform::Value id = rows->Field(0);
            const QString due = vb::CStr(rows->Field(1));
            auto update = user.CreateQueryDef(
                QString(), QStringLiteral("UPDATE Temp SET DueDate = :Due WHERE rowid = :Row"));
            update->SetParameter(QStringLiteral("Due"), DayFirst(due));
            update->SetParameter(QStringLiteral("Row"), id);
            update->Execute();
            rows->MoveNext();
        });
    }
}

int FieldSize(db::Database& user, const QString& table, const QString& field) {
    int size = 255;
    Must([&] {
        for (const db::FieldDef& f : user.Fields(table))
            size = f.name.compare(field, Qt::CaseInsensitive) == 0 ? f.size : size;
    });
    return size;
}

// Whether a contact, or a copied customer that becomes one, has the company name (as the merge compares
// it, without regard to case). The customers' names are already cut to fit the field, and an invoice's
// is cut the same way before the merge, so a name too long still finds its customer.
std::function<bool(const QString&)> KnownCompanies(db::Database& user) {
    const int size = FieldSize(user, core::table::Contacts, core::col::CompanyName);
    importing::FoldedTexts names;
    Must([&] {
        auto rows =
            user.OpenRecordset(QStringLiteral("SELECT CompanyName FROM Contacts WHERE CompanyName IS NOT "
                                              "NULL UNION ALL SELECT CustName FROM TempCust WHERE "
                                              "CustName IS NOT NULL"));
        for (; !rows->EOF_(); rows->MoveNext()) {
            const QString name = rows->Field(0).toString();
            names.add(name, importing::FoldedHash(name));
        }
    });
    return [names = std::move(names), size](const QString& name) { return names.find(name.left(size)) >= 0; };
}

// A work table's rows as the check reads them: the targets' columns in their order, then the row's key.
std::vector<std::vector<platform::Value>> ReadRows(db::Database& user, const QString& table,
                                                   const std::vector<importing::Target>& targets) {
    QStringList columns;
    for (const importing::Target& t : targets)
        columns << QLatin1Char('[') + t.column + QLatin1Char(']');
    std::vector<std::vector<platform::Value>> rows;
    Must([&] {
        auto rs = user.OpenRecordset(QStringLiteral("SELECT %1, rowid FROM %2 ORDER BY rowid")
                                         .arg(columns.join(QStringLiteral(", ")), table));
        for (; !rs->EOF_(); rs->MoveNext()) {
            std::vector<platform::Value>& row = rows.emplace_back();
            for (int i = 0; i <= int(targets.size()); ++i)
                row.push_back(rs->Field(i));
        }
    });
    return rows;
}

// Each row of a work table passes the check every import's rows pass: one that cannot go in as it
// stands leaves the table, and a text too long for its field is cut to fit there.
void CheckRows(db::Database& user, const QString& table, const std::vector<importing::Target>& targets,
               const std::vector<std::vector<platform::Value>>& rows, importing::RowCheck& check) {
    QStringList texts;
    for (const importing::Target& t : targets)
        if (t.type == db::FieldType::Text)
            texts << QStringLiteral("[%1] = :V%2").arg(t.column).arg(t.source);
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :Row").arg(table, texts.join(QStringLiteral(", ")));
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE rowid = :Row").arg(table);
    for (size_t row = 0; row < rows.size(); ++row) {
        std::vector<platform::Value> values = rows[row];
        const bool taken = check.Take(long(row), values, true);
        if (taken && values == rows[row])
            continue;
        Must([&] {
            auto change = user.CreateQueryDef(QString(), taken ? update : remove);
            for (const importing::Target& t : targets)
                if (taken && t.type == db::FieldType::Text)
                    change->SetParameter(QStringLiteral("V%1").arg(t.source), values[size_t(t.source)]);
            change->SetParameter(QStringLiteral("Row"), values.back());
            change->Execute();
        });
    }
}

std::unique_ptr<importing::RowCheck> CheckInvoices(db::Database& user) {
    const std::vector<importing::Target> targets = {
        {core::col::InvoiceNum, QStringLiteral("DocNum"), 0, db::FieldType::Text,
         FieldSize(user, core::table::Debts, core::col::InvoiceNum)},
        {core::col::DebtAmount, QStringLiteral("Amount"), 1, db::FieldType::Currency, 0},
        {core::col::DebtDate, QStringLiteral("DueDate"), 2, db::FieldType::DateTime, 0},
        {core::col::CompanyName, QStringLiteral("TrnsName"), 3, db::FieldType::Text,
         FieldSize(user, core::table::Contacts, core::col::CompanyName)}};
    const auto rows = ReadRows(user, QStringLiteral("Temp"), targets);
    auto check = std::make_unique<importing::RowCheck>(targets, 0, 3, rows.size());
    check->SetOlderNumbers(importing::OlderInvoiceNumbers(user));
    check->SetKnownCompanies(KnownCompanies(user));
    CheckRows(user, QStringLiteral("Temp"), targets, rows, *check);
    return check;
}

// The billing lines move down into empty places once, and the first two become the address.
void ReshapeAddresses(db::Database& user) {
    SetStatusText(QStringLiteral("Correcting Address Fields..."));
    for (int line = 4; line >= 2; --line)
        Exec(user, QStringLiteral("UPDATE TempCust SET CustBAddr%1 = CustBAddr%2, CustBAddr%2 = NULL "
                                  "WHERE CustBAddr%1 IS NULL OR CustBAddr%1 = ''")
                       .arg(line + 1)
                       .arg(line));
    Exec(user, QStringLiteral("UPDATE TempCust SET CustBAddr1 = coalesce(CustBAddr1, '') || char(13, 10) || "
                              "coalesce(CustBAddr2, '')"));
    Exec(user, QStringLiteral("UPDATE TempCust SET CustBAddr2 = NULL"));
}

// Where a customer's fields go in Contacts, its name first: the key by which it matches a client.
const std::pair<QString, QString> CustomerFields[] = {
    {core::col::CompanyName, QStringLiteral("CustName")},
    {core::col::Address, QStringLiteral("CustBAddr1")},
    {core::col::City, QStringLiteral("CustBAddr3")},
    {core::col::StateOrProvince, QStringLiteral("CustBAddr4")},
    {core::col::PostalCode, QStringLiteral("CustBAddr5")},
    {core::col::Identifier, QStringLiteral("CustTerms")},
    {core::col::WorkPhone, QStringLiteral("CustPhone1")},
    {core::col::MobilePhone, QStringLiteral("CustPhone2")},
    {core::col::FaxNumber, QStringLiteral("CustFaxNum")},
    {core::col::FirstName, QStringLiteral("CustFirstName")},
    {core::col::LastName, QStringLiteral("CustLastName")},
    {core::col::Title, QStringLiteral("CustSalutation")}};

// The customers, their address lines joined, pass the check as clients: one without a name leaves the
// work table rather than become a client without one, and a text too long for its field is cut.
std::unique_ptr<importing::RowCheck> CheckCustomers(db::Database& user) {
    std::vector<importing::Target> targets;
    for (const auto& [field, column] : CustomerFields)
        targets.push_back({field, column, int(targets.size()), db::FieldType::Text,
                           FieldSize(user, core::table::Contacts, field)});
    const auto rows = ReadRows(user, QStringLiteral("TempCust"), targets);
    auto check = std::make_unique<importing::RowCheck>(targets, -1, 0, rows.size());
    check->TreatAsClients(QStringLiteral("Customer"));
    CheckRows(user, QStringLiteral("TempCust"), targets, rows, *check);
    return check;
}

void MergeContacts(db::Database& user) {
    SetStatusText(QStringLiteral("Updating and Adding New Contacts..."));
    QStringList sets, fields, columns;
    for (const auto& [field, column] : CustomerFields) {
        if (field != core::col::CompanyName)
            sets << field + QStringLiteral(" = TempCust.") + column;
        fields << field;
        columns << column;
    }
    Exec(user, "UPDATE Contacts SET " + sets.join(QStringLiteral(", ")) +
                   " FROM TempCust WHERE Contacts.CompanyName = TempCust.CustName COLLATE NOCASE");
    Exec(user,
         QStringLiteral("INSERT INTO Contacts (%1) SELECT DISTINCT %2 FROM TempCust WHERE NOT EXISTS "
                        "(SELECT 1 FROM Contacts WHERE Contacts.CompanyName = TempCust.CustName COLLATE "
                        "NOCASE)")
             .arg(fields.join(QStringLiteral(", ")), columns.join(QStringLiteral(", "))));
}

// An invoice updates the debt of its number, or becomes a debt of the contact of its customer's name
// (the lowest ContactID when several share it).
void MergeDebts(db::Database& user) {
    SetStatusText(QStringLiteral("Updating and Adding New Debts..."));
    const QString sameNumber = QStringLiteral("Debts.InvoiceNum = Temp.DocNum COLLATE NOCASE");
    Exec(user,
         "UPDATE Debts SET DebtAmount = CCur(Temp.Amount), DebtDate = CDate(Temp.DueDate) FROM Temp WHERE "
         "Temp.DocNum IS NOT NULL AND " +
             sameNumber);
    Exec(user, "UPDATE Temp SET DocNum = NULL WHERE EXISTS (SELECT 1 FROM Debts WHERE " + sameNumber + ")");
    Exec(user, QStringLiteral("DELETE FROM Temp WHERE DocNum IS NULL OR DocNum = ''"));
    Exec(user,
         QStringLiteral(
             "INSERT INTO Debts (DebtAmount, InvoiceNum, DebtDate, ContactID) SELECT CCur(Amount), DocNum, "
             "CDate(DueDate), Owner FROM (SELECT (SELECT min(ContactID) FROM Contacts WHERE "
             "Contacts.CompanyName = Temp.TrnsName COLLATE NOCASE) AS Owner, * FROM Temp) AS Invoices "
             "WHERE Owner IS NOT NULL"));
}

// Options 0 and 1: the unpaid debts are deleted or marked paid. The debts changed.
long PreStep(db::Database& user, int option) {
    if (option >= 2)
        return 0;
    SetStatusText(QStringLiteral("Preparing Database for Import..."));
    return Exec(user, importing::UnpaidDebtsBefore(option));
}

// Options 3 and 4: debts whose number this import did not bring are marked paid (those already paid
// keep their payment) or deleted. The debts changed.
long Finalise(db::Database& user, int option) {
    if (option <= 2)
        return 0;
    SetStatusText(QStringLiteral("Finalising Settings..."));
    const QString notImported = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM Temp2 WHERE Temp2.DocNum = Debts.InvoiceNum COLLATE NOCASE)");
    return Exec(user, importing::DebtsNotImported(option, notImported));
}

} // namespace

void frmImportXA::DropTempTables(db::Database& Db) {
    importing::DropTables(Db, WorkTables);
}

void frmImportXA::DoXaImport() {
    enableAll(false);
    if (!Xantala::ExtractXawData(txtFileName.Text())) {
        enableAll(true);
        ThreeD::DefaultPointer();
        return;
    }
    ThreeD::BusyPointer();
    const int option = importing::ImportOption();
    std::unique_ptr<db::Database> xa;
    std::optional<core::UserDb> database;
    std::unique_ptr<importing::RowCheck> customers, invoices;
    importing::OlderDebts older{importing::PolicyOf(option)};
    bool committed = false;
    if (Step([&] { xa = db::DBEngine::OpenDatabase(core::AppPath + QStringLiteral("XAData.mdb")); }) &&
        Step([&] { database.emplace(); })) {
        db::Database& user = **database;
        DropTempTables(user);
        committed = importing::InOneMerge(user, [&] {
            older.count = PreStep(user, option);
            if (!importing::InOneRun(*xa, [&] { NarrowToOpenInvoices(*xa); }))
                throw importing::Abandoned{};
            SetStatusText(QStringLiteral("Copying Information to Database"));
            CopyTable(*xa, QStringLiteral("XA_TRNS"), user, QStringLiteral("Temp"));
            CopyTable(*xa, QStringLiteral("XA_TRNS"), user, QStringLiteral("Temp2"));
            CopyTable(*xa, QStringLiteral("XA_CUST"), user, QStringLiteral("TempCust"));
            Exec(user, QStringLiteral("CREATE INDEX Temp2DocNum ON Temp2 (DocNum COLLATE NOCASE)"));
            ReshapeAddresses(user);
            RewriteDueDates(user);
            customers = CheckCustomers(user);
            invoices = CheckInvoices(user);
            MergeContacts(user);
            MergeDebts(user);
            older.count += Finalise(user, option);
            importing::SetProgressMax(100);
            importing::ShowProgress();
            importing::SetProgress(100);
            SetStatusText(QStringLiteral("Refreshing Database..."));
            Solvanto_Source::RecalculateDatabase();
        });
        DropTempTables(user);
    }
    if (database)
        Step([&] { database->Close(); }); // the compaction below needs the file closed
    if (xa)
        Step([&] { xa->Close(); });
    if (committed && importing::FastExit())
        Files_And_Stuff::CompactDataFile(core::DatabasePath, false);
    if (committed)
        importing::ReportRows({invoices.get(), customers.get()}, older);
    importing::SetProgress(0);
    Unload();
    ThreeD::DefaultPointer();
}
