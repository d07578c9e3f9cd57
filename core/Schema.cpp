#include "core/Schema.h"
#include "core/Files.h"
#include "data/SchemaVersion.h"
#include "platform/db/Db.h"
#include "platform/shell/Files.h"
#include <QFile>
#include <QSet>

namespace Solvanto_Source {

namespace {

struct TableColumns {
    const char* table;
    std::initializer_list<const char*> columns;
};

// Every table and column that every build of the program has had. Later builds may add more; those
// are added to an older file at start-up instead of refusing it.
const TableColumns kRequired[] = {
    {"Contacts",
     {"ContactID", "FirstName", "LastName", "Dear", "CompanyName", "Address", "City", "StateOrProvince",
      "PostalCode", "Country", "WorkPhone", "MobilePhone", "FaxNumber", "WorkExtension", "Title",
      "Identifier", "NextDate", "Notes"}},
    {"Debts",
     {"ID", "ContactID", "Paid", "DebtAmount", "PaidAmount", "Amount Due", "Description", "DebtDate",
      "DatePaid", "InvoiceNum", "DebtDateBackup"}},
    {"SentWhat", {"DebtID", "TemplateID", "Date"}},
    {"Templates", {"ID", "TemplateName", "Location&Name", "DayRangeFrom", "DayRangeTo", "Identifiers"}},
    {"DefaultTemplates", {"ID", "TemplateName", "Location&Name", "DayRangeFrom", "DayRangeTo"}},
    {"Selected", {"DebtID", "Selected", "TemplateID"}},
    {"Settings", {"WPPath", "TemplateDayMin", "TemplateDayMax"}},
    {"pwd", {"Pwd"}},
    {"Graphs", {"Graph", "Visible"}},
};

QString ReadShippedScript(const QString& scriptName) {
    QFile file(QStringLiteral(":/schema/") + scriptName);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(platform::err::FileNotFound, QStringLiteral("File not found"));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString MissingSchemaPart(db::Database& database) {
    QSet<QString> tables;
    for (const QString& name : database.TableNames())
        tables.insert(name.toLower());
    for (const TableColumns& required : kRequired) {
        const QString table = QString::fromLatin1(required.table);
        if (!tables.contains(table.toLower()))
            return table;
        QSet<QString> columns;
        for (const db::FieldDef& field : database.Fields(table))
            columns.insert(field.name.toLower());
        for (const char* column : required.columns)
            if (!columns.contains(QString::fromLatin1(column).toLower()))
                return table + QLatin1Char('.') + QString::fromLatin1(column);
    }
    return {};
}

void UpgradeToShippedSchema(const QString& path, const QString& scriptName) {
    const QString script = ReadShippedScript(scriptName);
    const QByteArray text = script.toUtf8();
    const int version = shipped::SchemaVersion(text.constData(), size_t(text.size()));
    if (db::DBEngine::SchemaVersion(path) == version)
        return; // already up to the shipped schema
    const QString reference = Files_And_Stuff::MakeTempFile();
    if (reference.isEmpty())
        throw platform::Error(platform::err::PathFileAccess, QStringLiteral("Path/File access error"));
    QFile::remove(reference);
    try {
        db::DBEngine::CreateFromScript(reference, script);
        db::DBEngine::UpgradeSchema(path, reference);
        db::DBEngine::SetSchemaVersion(path, version);
    } catch (...) {
        QFile::remove(reference);
        throw;
    }
    QFile::remove(reference);
}

} // namespace Solvanto_Source
