// The import itself. The source is staged in work tables of the connection (Temp, a copy in Temp2),
// merged with set-based statements, and committed in one transaction: a failure anywhere in staging or
// merging is reported once and leaves the database as it was. The name-field wizard, the recalculation
// and the handling of existing debts without a match follow once the import is committed.
//
// The work tables live in the connection's temporary schema, so none outlives the import even when the
// program is killed, and staged text is held as the source gave it: each insert converts it to the
// destination's type, and text that is no value of that type becomes Null.
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/Globals.h"
#include "core/ImportRows.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Recalc.h"
#include "core/Removal.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "core/UserDatabase.h"
#include "core/Windows.h"
#include "legacy_import_export/LegacySql.h"
#include "legacy_import_export/frmImportOld.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <sqlite3.h>

namespace {

constexpr int Pulse = 256; // staged rows between two passes of the event loop

// A failure of the import: what failed, and where in the source when a record was being read.
[[noreturn]] void Fail(const platform::Error& cause, const QString& where) {
    throw platform::Error(cause.number, cause.description + QStringLiteral(" (") + where +
                                            QStringLiteral(").\r\n\r\nNothing was imported."));
}

// A source value as staged text: dates in ISO form, which every date conversion reads.
QString StagedText(const platform::Value& v) {
    if (v.type() == platform::Value::Type::Date) {
        const QDateTime d = v.toDate();
        return d.time() == QTime(0, 0) ? d.date().toString(Qt::ISODate)
                                       : d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return vb::CStr(v);
}

// A text as a NOCASE comparison sees it.
QString Folded(const QString& text) {
    QString folded = text;
    for (QChar& c : folded)
        if (c.unicode() < 128)
            c = c.toLower();
    return folded;
}

} // namespace

class LegacyEngine {
public:
    explicit LegacyEngine(frmImportOld& window) : w(window), debts(window.Option2.Value()) {}
    void Run();

private:
    struct Entry {
        QString text;
        QString destination;
        QString column;  // the work table's column; "" when the text names no source column
        int source = -1; // the source field's position, when it names one
    };

    void exec(const QString& sql) { database->Execute(sql); }
    void execBound(const QString& sql, const QStringList& values);
    long long scalar(const QString& sql);
    void setStatus(const QString& text) {
        Solvanto_Source::SetStatusText(text);
        ui::DoEvents();
    }
    void progressTo(double value);
    void dropWorkTables();

    void readEntries(const std::vector<sources::FieldDef>& fields);
    void existingDebtsBefore();
    void stage();
    void startCheck(const sources::Recordset& rs);
    bool readRow(const sources::Recordset& rs, long row, std::vector<platform::Value>& values);
    bool updatesOlderDebt(const QString& number);
    void createWorkTable(const QString& name, int columns);
    void mergeAddresses();
    QString valueOf(const QString& destination);
    void insertRows(const QString& table, const QString& where);
    void mergeDebts();
    void contactKeys(QStringList& contactSide, QStringList& tempSide, QStringList& fields,
                     QStringList& sources);
    void lookUpContacts(const QString& contactKey, const QString& onlyNew);
    void makeContacts(const QStringList& fields, const QStringList& sources);
    void debtsWithoutMatch();
    void playClip();

    frmImportOld& w;
    const bool debts;
    db::Database* database = nullptr; // the user database while the run has it open
    std::vector<Entry> entries;
    std::map<QString, db::FieldType> types;
    std::map<QString, int> sizes; // of the destination table's text fields
    int companySize = 255;        // of a new contact's company name
    std::unique_ptr<importing::RowCheck> check;
    importing::OlderDebts older;               // what the choice for existing debts did to them
    std::optional<QSet<QString>> olderNumbers; // folded, read when first asked for
    QString sourceName;
};

void LegacyEngine::execBound(const QString& sql, const QStringList& values) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(database->handle(), text.constData(), int(text.size()), &statement, nullptr) !=
        SQLITE_OK)
        throw platform::Error(platform::err::SyntaxError,
                              QString::fromUtf8(sqlite3_errmsg(database->handle())));
    std::vector<QByteArray> held;
    for (int i = 0; i < values.size(); ++i) {
        held.push_back(values[i].toUtf8());
        sqlite3_bind_text(statement, i + 1, held.back().constData(), int(held.back().size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw platform::Error(platform::err::SyntaxError,
                              QString::fromUtf8(sqlite3_errmsg(database->handle())));
}

long long LegacyEngine::scalar(const QString& sql) {
    auto rs = database->OpenRecordset(sql);
    const platform::Value v = rs->EOF_() ? platform::Value() : rs->Field(0);
    rs->Close();
    return v.isNull() ? 0 : vb::CLng(v);
}

void LegacyEngine::progressTo(double value) {
    ui::ProgressBar& bar = w.Progress();
    bar.SetValue(std::clamp(value, 0.0, bar.Max()));
    ui::DoEvents();
}

void LegacyEngine::Run() {
    ThreeD::BusyPointer();
    ui::ProgressBar& bar = w.Progress();
    bar.SetMax(100);
    bar.SetValue(0);
    bar.SetVisible(true);
    std::optional<core::UserDb> user;
    if (!platform::Step([&] { user.emplace(); })) {
        bar.SetValue(0);
        ThreeD::DefaultPointer();
        return;
    }
    database = &**user;
    bool committed = false;
    platform::Step([&] {
        db::Transaction transaction(*database);
        try {
            for (const QString& table : database->TableNames())
                if (table == u"Temp" || table == u"Temp2")
                    database->DeleteTable(table);
            if (database->QueryDefNames().contains(QStringLiteral("qTemp")))
                database->DeleteQueryDef(QStringLiteral("qTemp"));
            dropWorkTables();
            existingDebtsBefore();
            stage();
            mergeAddresses();
            if (debts)
                mergeDebts();
            else
                insertRows(core::table::Contacts, QString());
            progressTo(90);
            exec(QStringLiteral("DELETE FROM Debts WHERE Debts.ContactID IS NULL"));
            transaction.Commit();
            committed = true;
        } catch (const platform::Error& e) {
            if (e.description.endsWith(QLatin1String("Nothing was imported.")))
                throw;
            Fail(e, sourceName);
        }
    });
    if (committed) {
        if (!debts)
            platform::Step([] { core::TheWindows().CorrectNameFields(); });
        Solvanto_Source::RecalculateDatabase();
        if (debts && (w.Option6(1).Value() || w.Option6(3).Value()))
            platform::Step([&] { debtsWithoutMatch(); });
        importing::ReportRows(*check, older);
    }
    platform::TrySilently([&] { dropWorkTables(); });
    bar.SetValue(100);
    bar.SetValue(0);
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
}

void LegacyEngine::dropWorkTables() {
    for (const char* table : {"Temp", "Temp2", "LegacyKeys"})
        exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + QString::fromLatin1(table));
}

// The entries of the matching: each selected field's destination and the work column of the grid
// column whose caption it carries.
void LegacyEngine::readEntries(const std::vector<sources::FieldDef>& fields) {
    entries.clear();
    for (int i = 0; i < w.lstSelected.ListCount(); ++i) {
        Entry e{w.lstSelected.List(i), w.DestinationOf(i), QString()};
        for (int c = 0; c < w.DBGrid1.ColumnCount() && c < int(fields.size()); ++c)
            if (w.DBGrid1.ColumnCaption(c) == e.text) {
                e.column = legacy::WorkColumn(c);
                e.source = c;
                break;
            }
        entries.push_back(e);
    }
    for (const QString& table : {core::table::Contacts, core::table::Debts})
        for (const db::FieldDef& f : database->Fields(table)) {
            if ((table == core::table::Debts) == debts) {
                types[f.name] = f.type;
                sizes[f.name] = f.size;
            }
            if (table == core::table::Contacts && f.name == core::col::CompanyName)
                companySize = f.size;
        }
}

// The check every source row passes before it is staged, over the fields it goes to. A debt's contact
// field holds the name that finds or makes its contact, so a row of debts without one is skipped unless
// it updates a debt already there (or the contact page's own fields find the contact).
void LegacyEngine::startCheck(const sources::Recordset& rs) {
    std::vector<importing::Target> targets;
    int invoice = -1, company = -1;
    const bool byName = !(w.Option4_2.Tag() == u"Use DB" && w.lstContact.ListCount() > 0);
    for (const Entry& e : entries) {
        if (e.source < 0 || e.destination.isEmpty())
            continue;
        const QString column = rs.Fields()[size_t(e.source)].name;
        if (e.destination == core::col::ContactID) {
            if (!debts)
                continue;
            company = byName && company < 0 ? e.source : company;
            targets.push_back({e.destination, column, e.source, db::FieldType::Text, companySize});
            continue;
        }
        if (debts && e.destination == core::col::InvoiceNum && invoice < 0)
            invoice = e.source;
        const auto type = types.find(e.destination);
        targets.push_back({e.destination, column, e.source,
                           type != types.end() ? type->second : db::FieldType::Text,
                           sizes.count(e.destination) ? sizes[e.destination] : 255});
    }
    check =
        std::make_unique<importing::RowCheck>(std::move(targets), invoice, company, size_t(rs.RecordCount()));
    check->SetOlderNumbers([this](const QString& number) { return updatesOlderDebt(number); });
}

bool LegacyEngine::updatesOlderDebt(const QString& number) {
    if (!olderNumbers) {
        olderNumbers.emplace();
        auto rs = database->OpenRecordset(
            QStringLiteral("SELECT InvoiceNum FROM Debts WHERE InvoiceNum IS NOT NULL"));
        for (; !rs->EOF_(); rs->MoveNext())
            olderNumbers->insert(Folded(vb::CStr(rs->Field(0))));
        rs->Close();
    }
    return olderNumbers->contains(Folded(number));
}

// Reads the current source row into `values`: whether the row check takes it, its texts cut to fit.
bool LegacyEngine::readRow(const sources::Recordset& rs, long row, std::vector<platform::Value>& values) {
    if (check->Short(row, rs.FieldsInRow(), rs.FieldCount()))
        return false;
    for (int c = 0; c < rs.FieldCount(); ++c)
        values[size_t(c)] = rs.Field(c);
    return check->Take(row, values, true);
}

// Both choices before the import act on every debt there, which the summary counts first.
void LegacyEngine::existingDebtsBefore() {
    if (w.Option6(2).Value() || w.Option6(0).Value())
        older = {w.Option6(2).Value() ? importing::OlderDebtsPolicy::RemoveBefore
                                      : importing::OlderDebtsPolicy::PayBefore,
                 long(scalar(QStringLiteral("SELECT count(*) FROM Debts")))};
    if (w.Option6(2).Value()) {
        ThreeD::BusyPointer();
        setStatus(QStringLiteral("Removing Existing Debts..."));
        core::RemoveAllDebts(*database);
    } else if (w.Option6(0).Value()) {
        ThreeD::BusyPointer();
        setStatus(QStringLiteral("Setting Existing Debts to Paid..."));
        exec("UPDATE Debts SET " + core::MarkPaidAssignments());
    }
    w.Progress().SetValue(0);
}

void LegacyEngine::createWorkTable(const QString& name, int columns) {
    QStringList defs;
    for (int c = 0; c < columns; ++c)
        defs << legacy::WorkColumn(c) + QStringLiteral(" TEXT COLLATE NOCASE");
    defs << QStringLiteral("_Add TEXT") << QStringLiteral("_Add2 TEXT COLLATE NOCASE")
         << QStringLiteral("_ContactID INTEGER") << QStringLiteral("_Key TEXT COLLATE NOCASE");
    exec(QStringLiteral("CREATE TEMP TABLE ") + name + QStringLiteral(" (") +
         defs.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

// The source is read afresh, so that what is imported is the file as it is now; a source that cannot
// be read stops the import before anything is written.
void LegacyEngine::stage() {
    const ui::DataControl& data = w.Data1;
    sourceName = QFileInfo(sources::TableFile(data.DatabaseName(), data.RecordSource())).fileName();
    if (data.DatabaseName().endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ||
        data.DatabaseName().endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        sourceName = data.DatabaseName() + QStringLiteral(", ") + data.RecordSource();
    std::unique_ptr<sources::Recordset> rs;
    try {
        rs = sources::OpenRecordset(data.DatabaseName(), data.RecordSource(), data.Connect());
    } catch (const platform::Error& e) {
        Fail(e, sourceName);
    }
    readEntries(rs->Fields());
    startCheck(*rs);
    const int columns = rs->FieldCount();
    createWorkTable(QStringLiteral("Temp"), columns);
    const long skip = long(vb::Val(w.txtStartRow.Text()));
    for (long row = 0; row < skip && !rs->EOF_(); ++row, rs->MoveNext())
        check->Skip(row, importing::Reason::BeforeStart);
    QStringList marks;
    for (int c = 0; c < columns; ++c)
        marks << QStringLiteral("?");
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << legacy::WorkColumn(c);
    const QString insert = QStringLiteral("INSERT INTO temp.Temp (") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                           QStringLiteral(")");
    const QByteArray sql = insert.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (columns > 0 && sqlite3_prepare_v2(database->handle(), sql.constData(), int(sql.size()), &statement,
                                          nullptr) != SQLITE_OK)
        throw platform::Error(platform::err::SyntaxError,
                              QString::fromUtf8(sqlite3_errmsg(database->handle())));
    QDateTime started = vb::Now();
    std::vector<platform::Value> values(static_cast<size_t>(columns));
    for (long record = rs->AbsolutePosition() + 1; statement && !rs->EOF_(); ++record) {
        if (!readRow(*rs, record - 1, values)) {
            rs->MoveNext();
            continue;
        }
        std::vector<QByteArray> held(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const platform::Value& v = values[size_t(c)];
            if (v.isNull()) {
                sqlite3_bind_null(statement, c + 1);
                continue;
            }
            held[size_t(c)] = StagedText(v).toUtf8();
            sqlite3_bind_text(statement, c + 1, held[size_t(c)].constData(), int(held[size_t(c)].size()),
                              SQLITE_STATIC);
        }
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(database->handle()));
            sqlite3_finalize(statement);
            Fail(platform::Error(platform::err::DiskError, why),
                 sourceName + QStringLiteral(", record ") + QString::number(record));
        }
        rs->MoveNext();
        if (record % Pulse == 0) {
            const double percent = rs->PercentPosition();
            const qint64 elapsed = started.secsTo(vb::Now());
            const qint64 left = qint64((100 - percent) * double(elapsed));
            if (left > 0) {
                setStatus(QStringLiteral("Estimated Time Left ") +
                          QTime(0, 0)
                              .addSecs(int(std::min<qint64>(left, 86399)))
                              .toString(QStringLiteral("HH:mm:ss")));
                started = vb::Now();
            }
            progressTo(percent <= 50 ? percent : 50);
        }
    }
    if (statement)
        sqlite3_finalize(statement);
    createWorkTable(QStringLiteral("Temp2"), columns);
    exec(QStringLiteral("INSERT INTO temp.Temp2 SELECT * FROM temp.Temp"));
    setStatus(QStringLiteral("Validating Data..."));
    w.WaitFor([&] { return w.ActiveMovie1.Running(); });
    progressTo(60);
}

// Several sources of Address become one address of several lines, in list order.
void LegacyEngine::mergeAddresses() {
    if (debts || w.lstDuplicates.ListCount() == 0)
        return;
    QStringList parts;
    for (const Entry& e : entries)
        if (e.destination == core::col::Address && !e.column.isEmpty())
            parts << QStringLiteral("coalesce(") + e.column + QStringLiteral(", '')");
    if (parts.isEmpty())
        return;
    exec(QStringLiteral("UPDATE temp.Temp SET _Add = ") + parts.join(QStringLiteral(" || char(13, 10) || ")));
    bool first = true;
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].destination != core::col::Address) {
            ++i;
            continue;
        }
        if (first) {
            entries[i].text = QStringLiteral("_Add");
            entries[i].column = QStringLiteral("_Add");
            w.lstSelected.SetList(int(i), QStringLiteral("_Add"));
            first = false;
            ++i;
        } else {
            entries.erase(entries.begin() + long(i));
            w.lstSelected.RemoveItem(int(i));
        }
    }
}

// The value an insert gives a destination: the staged text converted to the destination's type; the
// sources of a shared PaidAmount combined as the Special Options page says.
QString LegacyEngine::valueOf(const QString& destination) {
    QStringList sources;
    for (const Entry& e : entries)
        if (e.destination == destination && !e.column.isEmpty())
            sources << e.column;
    if (sources.isEmpty())
        return QStringLiteral("NULL");
    const db::FieldType type = types.count(destination) ? types[destination] : db::FieldType::Text;
    if (destination == core::col::ContactID && debts)
        return QStringLiteral("Temp._ContactID");
    if (sources.size() == 1 || destination != core::col::PaidAmount)
        return legacy::Converted(type, QStringLiteral("Temp.") + sources.first());
    int option = 0;
    for (int i = 0; i < 6; ++i)
        if (w.Option3(i).Value())
            option = i;
    // Worked out in whole ten-thousandths, a missing amount as 0; a total past the range of money stops
    // the import with Overflow rather than being stored.
    QStringList amounts;
    for (const QString& s : sources)
        amounts << QStringLiteral("CCur(Temp.") + s + QStringLiteral(")");
    const bool summing = option == 0 || option == 3 || option == 5;
    const QString combined = (summing ? QStringLiteral("MoneyAdd(") : QStringLiteral("MoneySubtract(")) +
                             amounts.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (option <= 1)
        return combined;
    const QString field = w.cboField.Text();
    const QString base =
        field.isEmpty() || field == core::col::PaidAmount ? QStringLiteral("0") : valueOf(field);
    return (option <= 3 ? QStringLiteral("MoneyAdd(") : QStringLiteral("MoneySubtract(")) + base +
           QStringLiteral(", ") + combined + QStringLiteral(")");
}

// One insert from the staged rows: each destination named once.
void LegacyEngine::insertRows(const QString& table, const QString& where) {
    QStringList columns;
    QStringList values;
    for (const Entry& e : entries) {
        if (e.destination.isEmpty() || e.column.isEmpty() ||
            columns.contains(legacy::QuoteName(e.destination)))
            continue;
        if (table == core::table::Contacts && e.destination == core::col::ContactID)
            continue;
        columns << legacy::QuoteName(e.destination);
        values << valueOf(e.destination);
    }
    if (columns.isEmpty())
        return;
    exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
         QStringLiteral(") SELECT ") + values.join(QStringLiteral(", ")) +
         QStringLiteral(" FROM temp.Temp AS Temp") +
         (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
}

void LegacyEngine::playClip() {
    ui::AnimationPlayer& clip = w.ActiveMovie1;
    platform::TrySilently([&] {
        clip.Stop();
        clip.SetCurrentPosition(0);
        clip.Run();
    });
    w.WaitFor([&] { return clip.CurrentPosition() >= 5 || !clip.Running(); });
    platform::TrySilently([&] { clip.SetRate(0.2); });
}

// Which contact fields find a row's contact, and the staged text compared with each: the company
// name, the person's name split at its first blank, or the fields chosen on the contact page.
void LegacyEngine::contactKeys(QStringList& contactSide, QStringList& tempSide, QStringList& fields,
                               QStringList& sources) {
    const auto column = [&](const QString& text) {
        for (const Entry& e : entries)
            if (e.text == text)
                return e.column;
        return QString();
    };
    if (w.Option4_2.Tag() == u"Use DB" && w.lstContact.ListCount() > 0) {
        for (int i = 0; i < w.lstContact.ListCount(); ++i) {
            const QString field = w.cboContact.List(w.lstContact.ItemData(i));
            const QString source = column(w.lstContact.List(i));
            if (field.isEmpty() || source.isEmpty() || fields.contains(field))
                continue;
            fields << field;
            sources << source;
            contactSide << QStringLiteral("coalesce(CAST(Contacts.") + legacy::QuoteName(field) +
                               QStringLiteral(" AS TEXT), '')");
            tempSide << QStringLiteral("coalesce(Temp.") + source + QStringLiteral(", '')");
        }
        return;
    }
    QString contactColumn;
    for (const Entry& e : entries)
        if (e.destination == core::col::ContactID && contactColumn.isEmpty())
            contactColumn = e.column;
    const QString c = QStringLiteral("coalesce(Temp.") + contactColumn + QStringLiteral(", '')");
    if (w.Option7_1.Value()) {
        contactSide << QStringLiteral("coalesce(Contacts.FirstName, '')")
                    << QStringLiteral("coalesce(Contacts.LastName, '')");
        tempSide << legacy::FirstWord(c) << legacy::AfterFirstWord(c);
    } else {
        contactSide << QStringLiteral("coalesce(Contacts.CompanyName, '')");
        tempSide << c;
    }
    sources << contactColumn;
}

void LegacyEngine::lookUpContacts(const QString& contactKey, const QString& onlyNew) {
    exec(QStringLiteral("INSERT OR IGNORE INTO temp.LegacyKeys (K, ContactID) SELECT ") + contactKey +
         QStringLiteral(", Contacts.ContactID FROM Contacts WHERE ") + onlyNew +
         QStringLiteral(" ORDER BY Contacts.ContactID"));
    exec(QStringLiteral("UPDATE temp.Temp SET _ContactID = (SELECT K.ContactID FROM temp.LegacyKeys AS K "
                        "WHERE K.K = Temp._Key) WHERE _ContactID IS NULL AND _Key <> ''"));
}

void LegacyEngine::mergeDebts() {
    QString invoice;
    QString contactColumn;
    for (const Entry& e : entries) {
        if (e.destination == core::col::InvoiceNum && invoice.isEmpty())
            invoice = e.column;
        if (e.destination == core::col::ContactID && contactColumn.isEmpty())
            contactColumn = e.column;
    }
    if (invoice.isEmpty() || contactColumn.isEmpty())
        throw platform::Error(platform::err::ItemNotFound,
                              QStringLiteral("The ContactID or InvoiceNum source is not in the source"));
    QStringList contactSide, tempSide, fields, keySources;
    contactKeys(contactSide, tempSide, fields, keySources);
    const QString separator = QStringLiteral(" || char(1) || ");
    const QString tempKey = tempSide.join(separator);
    const QString contactKey = contactSide.join(separator);
    exec(QStringLiteral("UPDATE temp.Temp SET _Add2 = ") + contactColumn + QStringLiteral(", _Key = ") +
         tempKey);
    exec(QStringLiteral("UPDATE temp.Temp SET _Key = '' WHERE replace(_Key, char(1), '') = ''"));
    exec(QStringLiteral("CREATE INDEX temp.TempInvoice ON Temp (") + invoice + QStringLiteral(")"));
    exec(QStringLiteral("CREATE INDEX temp.TempKey ON Temp (_Key)"));
    exec(QStringLiteral("CREATE INDEX temp.Temp2Invoice ON Temp2 (") + invoice + QStringLiteral(")"));
    progressTo(75);

    // Debts already held under a staged invoice number take its amounts and date; those rows go.
    QStringList sets;
    for (const QString& destination : {core::col::DebtAmount, core::col::PaidAmount, core::col::DebtDate})
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const Entry& e) { return e.destination == destination; }))
            sets << legacy::QuoteName(destination) + QStringLiteral(" = ") + valueOf(destination);
    if (!sets.isEmpty())
        exec(QStringLiteral("UPDATE Debts SET ") + sets.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM temp.Temp AS Temp WHERE Debts.InvoiceNum = Temp.") + invoice);
    exec(QStringLiteral("UPDATE temp.Temp SET ") + invoice + QStringLiteral(" = ' ' WHERE ") + invoice +
         QStringLiteral(" IN (SELECT Debts.InvoiceNum FROM Debts)"));
    exec(QStringLiteral("DELETE FROM temp.Temp WHERE ") + invoice + QStringLiteral(" = ' '"));
    playClip();

    exec(QStringLiteral("CREATE TEMP TABLE LegacyKeys (K TEXT COLLATE NOCASE UNIQUE, ContactID INTEGER)"));
    lookUpContacts(contactKey, QStringLiteral("1"));
    // A number that names no contact is taken as the contact's key.
    if (fields.isEmpty())
        exec(QStringLiteral("UPDATE temp.Temp SET _ContactID = CAST(round(CCur(") + contactColumn +
             QStringLiteral(")) AS INTEGER) WHERE _ContactID IS NULL AND _Key <> '' AND IsNumeric(") +
             contactColumn + QStringLiteral(") <> 0"));
    w.ActiveMovie1.SetRate(1.0);
    const bool missing =
        scalar(QStringLiteral("SELECT count(*) FROM temp.Temp WHERE _ContactID IS NULL AND _Key <> ''")) > 0;
    if (missing && !w.Option4_1.Value()) {
        const long long before = scalar(QStringLiteral("SELECT coalesce(max(ContactID), 0) FROM Contacts"));
        makeContacts(fields, keySources);
        lookUpContacts(contactKey, QStringLiteral("Contacts.ContactID > ") + QString::number(before));
    }
    progressTo(90);
    insertRows(core::table::Debts, QStringLiteral("Temp._ContactID IS NOT NULL"));
}

// One new contact per contact key that no contact has: in company mode with the typed first and last
// name, in person's-name mode with the typed company name, with the chosen fields from the contact
// page. Each key not yet in the database gives one contact, so none of them duplicates another.
void LegacyEngine::makeContacts(const QStringList& fields, const QStringList& sources) {
    const QString rows =
        QStringLiteral(" FROM temp.Temp AS Temp WHERE _ContactID IS NULL AND _Key <> '' GROUP BY _Key");
    if (!fields.isEmpty()) {
        QStringList names, values;
        std::map<QString, db::FieldType> contactTypes;
        for (const db::FieldDef& f : database->Fields(core::table::Contacts))
            contactTypes[f.name] = f.type;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].compare(core::col::ContactID, Qt::CaseInsensitive) == 0)
                continue;
            names << legacy::QuoteName(fields[i]);
            values << legacy::Converted(contactTypes[fields[i]],
                                        QStringLiteral("min(Temp.") + sources[i] + ")");
        }
        if (!names.isEmpty())
            exec(QStringLiteral("INSERT INTO Contacts (") + names.join(", ") + QStringLiteral(") SELECT ") +
                 values.join(", ") + rows);
        return;
    }
    const QString c = QStringLiteral("min(Temp.") + sources.first() + QStringLiteral(")");
    if (w.Option7_1.Value())
        execBound(QStringLiteral("INSERT INTO Contacts (CompanyName, FirstName, LastName) SELECT ?1, ") +
                      legacy::FirstWord(c) + QStringLiteral(", ") + legacy::AfterFirstWord(c) + rows,
                  {w.txtCompanyName.Text()});
    else
        execBound(QStringLiteral("INSERT INTO Contacts (CompanyName, FirstName, LastName) SELECT ") + c +
                      QStringLiteral(", ?1, ?2") + rows,
                  {w.txtFirstName.Text(), w.txtLastName.Text()});
}

// After the import: the debts whose invoice number the source does not hold are set to paid today, or
// removed (their letters-sent records go with them).
void LegacyEngine::debtsWithoutMatch() {
    ThreeD::DefaultPointer();
    setStatus(QStringLiteral("Finialising Database Settings"));
    ThreeD::BusyPointer();
    QString invoice;
    for (const Entry& e : entries)
        if (e.destination == core::col::InvoiceNum && invoice.isEmpty())
            invoice = e.column;
    const QString unmatched =
        QStringLiteral("(Debts.InvoiceNum IS NULL OR Debts.InvoiceNum NOT IN (SELECT ") + invoice +
        QStringLiteral(" FROM temp.Temp2 WHERE ") + invoice + QStringLiteral(" IS NOT NULL))");
    Solvanto_Source::InOneTransaction(*database, [&] {
        platform::Step([&] {
            if (w.Option6(1).Value())
                older = {importing::OlderDebtsPolicy::PayNotImported,
                         database->Execute("UPDATE Debts SET " + core::MarkPaidAssignments() +
                                           " WHERE Debts.Paid = 0 AND " + unmatched)};
            else
                older = {importing::OlderDebtsPolicy::RemoveNotImported,
                         database->Execute(QStringLiteral("DELETE FROM Debts WHERE ") + unmatched)};
        });
    });
    progressTo(100);
}

void frmImportOld::DoImport() {
    LegacyEngine(*this).Run();
}
